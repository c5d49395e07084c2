// The SCSI identity of a disk, built and judged as plain data: the standard
// INQUIRY (vendor and product) and the Unit Serial Number VPD page (0x80).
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

// The vendor (bytes 8-15) followed by the product (bytes 16-31) of standard
// INQUIRY data, as the device wrote them; none when the answer is too short
// to hold both, or says no device is connected at this unit.
std::optional<std::string> InquiryVendorProduct(std::span<const std::uint8_t> answer);

// The serial number of a Unit Serial Number page, as the device wrote it;
// none when the answer is no such page, or holds less of it than the page
// says it has.
std::optional<std::string> UnitSerialNumber(std::span<const std::uint8_t> answer);

}  // namespace kelvoran::linux_layer
