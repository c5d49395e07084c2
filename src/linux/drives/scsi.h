// The SCSI identity of a disk, built and judged as plain data: the standard
// INQUIRY (vendor and product), the Supported VPD Pages page (0x00) and the
// Unit Serial Number page (0x80).
#pragma once

#include <scsi/sg.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "drives/commands.h"

namespace kelvoran::linux_layer {

using InquiryCdb = std::array<std::uint8_t, 6>;
// The most INQUIRY(6) asks for, which holds the standard data and a serial
// page of up to 251 characters.
using InquiryData = std::array<std::uint8_t, 255>;

constexpr std::uint8_t kSupportedPagesPage = 0x00;
constexpr std::uint8_t kUnitSerialNumberPage = 0x80;

// INQUIRY(6): the standard data's first 36 bytes when no page is named,
// else the whole vital product data page.
InquiryCdb InquiryCommand(std::optional<std::uint8_t> page);

// The SG_IO request that sends the command and reads its answer, as many
// bytes as the command asks for.
sg_io_hdr_t InquiryRequest(InquiryCdb& cdb, InquiryData& data, SenseBuffer& sense);

// Whether a completed SG_IO request ran without error: good status, and
// neither the host adapter nor the driver reporting a failure.
bool ScsiCommandSucceeded(const sg_io_hdr_t& request);

// The bytes the device answered with: the transfer length less its residue.
std::size_t ReceivedBytes(const sg_io_hdr_t& request);

// Whether standard INQUIRY data speaks for a device connected at this unit:
// peripheral qualifier 0. Qualifier 1 (not connected now) and 3 (no device
// can be here) are not identified, whatever device type they show.
bool IsConnectedUnit(std::span<const std::uint8_t> standard);

// The vendor (bytes 8-15) followed by the product (bytes 16-31) of standard
// INQUIRY data, as the device wrote them; none when the answer is too short
// to hold both, or speaks for no connected device.
std::optional<std::string> InquiryVendorProduct(std::span<const std::uint8_t> standard);

// The body of VPD page `page` in an answer (the bytes after its 4-byte
// header); none when the answer is another page, says it is longer than
// what arrived or than 255 bytes, or is the standard data again (a device
// that ignores the VPD bit answers every page with it).
std::optional<std::span<const std::uint8_t>> VpdPageBody(std::span<const std::uint8_t> answer, std::uint8_t page,
                                                         std::span<const std::uint8_t> standard);

// Whether a Supported VPD Pages answer lists `page`.
bool ListsPage(std::span<const std::uint8_t> supportedPages, std::uint8_t page, std::span<const std::uint8_t> standard);

// The serial number of a Unit Serial Number answer, as the device wrote it;
// none when the answer is no such page (VpdPageBody).
std::optional<std::string> UnitSerialNumber(std::span<const std::uint8_t> answer,
                                            std::span<const std::uint8_t> standard);

}  // namespace kelvoran::linux_layer
