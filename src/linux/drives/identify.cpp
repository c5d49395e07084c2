/*
 * Chooses how to identify a disk, first by the kind its name gives and then by what the open
 * device answers. Virtio and MMC disks are described from kernel attributes without using the
 * descriptor; the others are asked by NVMe or ATA identify, with SCSI INQUIRY as the last resort.
 * Texts found without an identify command are put into an identify block, so each successful path
 * yields the same form of result.
 */
#include "drives/identify.h"

#include <optional>
#include <span>
#include <string>

#include "drives/identity.h"
#include "drives/list.h"
#include "windows/facts/smart_layout.h"

namespace kelvoran::linux_layer {

// The Windows answers this layer gives back are shaped by the Windows layer's constants.
using namespace windows_layer;

namespace {

DriveIdentity Refused(DWORD error) { return {error, {}}; }

DriveIdentity WithTexts(std::string_view serial, std::string_view model) {
    return {0, IdentifyBlockWithTexts(serial, model)};
}

// A device without the serial page is still identified, by its model.
DriveIdentity ScsiIdentity(DriveKernel& kernel, int fd) {
    InquiryData data{};
    std::size_t received = 0;
    if (const DWORD error = kernel.Inquiry(fd, std::nullopt, data, received); error != 0) {
        return Refused(error);
    }
    // The span ends at the bytes received, so the unfilled rest of the buffer is not taken for
    // text.
    const std::optional<std::string> model = InquiryVendorProduct(std::span(data.data(), received));
    if (!model) {
        return Refused(ERROR_NOT_SUPPORTED);
    }
    std::string serial;
    // The model is already copied out, so the buffer can be cleared and used for the second page.
    data = {};
    if (kernel.Inquiry(fd, kUnitSerialNumberPage, data, received) == 0) {
        serial = UnitSerialNumber(std::span(data.data(), received)).value_or("");
    }
    return WithTexts(serial, *model);
}

// virtio has no model; a disk without an ID is not identified.
DriveIdentity VirtioIdentity(DriveKernel& kernel, std::string_view diskName) {
    const std::optional<std::string> attribute = kernel.Attribute(diskName, "serial");
    const std::string serial = CompactText(AttributeValue(attribute.value_or("")));
    if (serial.empty()) {
        return Refused(ERROR_NOT_SUPPORTED);
    }
    return WithTexts(serial, "");
}

// A card whose CID gives neither text is not identified.
DriveIdentity MmcIdentity(DriveKernel& kernel, std::string_view diskName) {
    const std::string model = CompactText(AttributeValue(kernel.Attribute(diskName, "device/name").value_or("")));
    const std::string serial = CompactText(MmcSerialText(kernel.Attribute(diskName, "device/serial").value_or("")));
    // Either text alone is enough; only the absence of both refuses the card.
    if (model.empty() && serial.empty()) {
        return Refused(ERROR_NOT_SUPPORTED);
    }
    return WithTexts(serial, model);
}

}  // namespace

DriveIdentity IdentifyDrive(DriveKernel& kernel, int fd, std::string_view diskName) {
    const DiskKind kind = KindOfDisk(diskName);
    if (kind == DiskKind::kVirtio) {
        return VirtioIdentity(kernel, diskName);
    }
    if (kind == DiskKind::kMmc) {
        return MmcIdentity(kernel, diskName);
    }
    DriveIdentity identity;
    // NVMe is settled before any ATA command is sent, and its error is final: there is no fallback
    // from it.
    if (kernel.IsNvme(fd)) {
        identity.error = kernel.NvmeIdentify(fd, identity.data);
        return identity;
    }
    identity.error = kernel.AtaIdentify(fd, kIdentifyDevice, identity.data);
    // Denied access is returned as it is, so the caller learns of the missing right instead of
    // getting the lesser INQUIRY texts. Any other ATA error leads on to INQUIRY, but only for a
    // disk of the SCSI kind.
    if (identity.error == 0 || identity.error == static_cast<DWORD>(ERROR_ACCESS_DENIED) || kind != DiskKind::kScsi) {
        return identity;
    }
    return ScsiIdentity(kernel, fd);
}

}  // namespace kelvoran::linux_layer
