/*
 * Pins down the Windows SMART requests and answers at the byte level. A table of buffer cases is
 * fed to SmartBufferError, which yields an error code or nothing when the request can go ahead. A
 * second test passes a raw command block and expects back the identify command it asks for, if it
 * is one. The last two have the version and identify answers written into buffers with guard bytes
 * behind them, so both the content and the length written are checked.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "drives/answers.h"

namespace kelvoran::linux_layer {
namespace {

struct BufferCase {
    const char* name;
    DWORD code;
    // The pointer flags are separate from the sizes, so a case can pass a null pointer together
    // with a size that would otherwise be accepted.
    bool haveIn;
    DWORD inSize;
    bool haveOut;
    DWORD outSize;
    // No value means the request is accepted.
    std::optional<DWORD> error;
};

void PrintTo(const BufferCase& c, std::ostream* out) { *out << c.name; }

class SmartBuffers : public ::testing::TestWithParam<BufferCase> {};

TEST_P(SmartBuffers, RefuseWhatTheAnswerCannotUse) {
    const BufferCase& c = GetParam();
    std::array<std::uint8_t, 1024> in{};
    std::array<std::uint8_t, 1024> out{};
    EXPECT_EQ(
        SmartBufferError(c.code, c.haveIn ? in.data() : nullptr, c.inSize, c.haveOut ? out.data() : nullptr, c.outSize),
        c.error);
}

// Stands for a control code that is neither of the two SMART ones. Its case uses buffers that
// would suit an identify request, so the code alone can cause the refusal.
constexpr DWORD kDiskGeometryCode = 0x00070000;

// Limits are tested on both sides: 24 bytes of version output pass and 23 fail, 32 bytes of
// command input pass and 31 fail, 528 bytes of identify output pass and 527 fail. Larger buffers
// are accepted too. A bad input gives ERROR_INVALID_PARAMETER, a bad output
// ERROR_INSUFFICIENT_BUFFER.
INSTANTIATE_TEST_SUITE_P(
    Requests, SmartBuffers,
    ::testing::Values(
        BufferCase{"version_fits", SMART_GET_VERSION, false, 0, true, 24, std::nullopt},
        BufferCase{"version_short", SMART_GET_VERSION, false, 0, true, 23, ERROR_INSUFFICIENT_BUFFER},
        BufferCase{"version_no_buffer", SMART_GET_VERSION, false, 0, false, 24, ERROR_INSUFFICIENT_BUFFER},
        BufferCase{"identify_fits", SMART_RCV_DRIVE_DATA, true, 32, true, 528, std::nullopt},
        BufferCase{"identify_full_block", SMART_RCV_DRIVE_DATA, true, 33, true, 4096, std::nullopt},
        BufferCase{"identify_short_input", SMART_RCV_DRIVE_DATA, true, 31, true, 528, ERROR_INVALID_PARAMETER},
        BufferCase{"identify_no_input", SMART_RCV_DRIVE_DATA, false, 32, true, 528, ERROR_INVALID_PARAMETER},
        BufferCase{"identify_short_output", SMART_RCV_DRIVE_DATA, true, 32, true, 527, ERROR_INSUFFICIENT_BUFFER},
        BufferCase{"identify_no_output", SMART_RCV_DRIVE_DATA, true, 32, false, 528, ERROR_INSUFFICIENT_BUFFER},
        BufferCase{"other_control_code", kDiskGeometryCode, true, 32, true, 528, ERROR_INVALID_FUNCTION}),
    [](const ::testing::TestParamInfo<BufferCase>& info) { return std::string(info.param.name); });

TEST(RequestedIdentifyCommand, TakesOnlyTheIdentifyCommands) {
    // One byte ahead of an aligned block, as a caller's packed buffer may be.
    alignas(8) std::uint8_t storage[1 + sizeof(SENDCMDINPARAMS)] = {};
    // The odd address means the command must be read without assuming the alignment of
    // SENDCMDINPARAMS.
    std::uint8_t* block = storage + 1;
    const auto withCommand = [&](BYTE command) {
        SENDCMDINPARAMS in;
        std::memset(&in, 0, sizeof(in));
        in.irDriveRegs.bCommandReg = command;
        std::memcpy(block, &in, sizeof(in));
        return RequestedIdentifyCommand(block);
    };
    EXPECT_EQ(withCommand(0xEC), std::optional<BYTE>(0xEC));
    EXPECT_EQ(withCommand(0xA1), std::optional<BYTE>(0xA1));
    EXPECT_EQ(withCommand(0xB0), std::nullopt);  // SMART READ DATA is not offered
    EXPECT_EQ(withCommand(0x00), std::nullopt);
}

constexpr std::uint8_t kGuard = 0xA5;

TEST(WriteVersionAnswer, ReportsAnAtaDeviceZeroInTwentyFourBytes) {
    std::array<std::uint8_t, 24 + 8> out;
    out.fill(kGuard);
    WriteVersionAnswer(out.data());
    GETVERSIONINPARAMS version;
    std::memcpy(&version, out.data(), sizeof(version));
    EXPECT_EQ(version.bIDEDeviceMap & 0x01, 0x01);
    EXPECT_EQ(version.bIDEDeviceMap & 0x10, 0) << "a packet device would be sent 0xA1";
    EXPECT_NE(version.bVersion, 0);
    for (std::size_t i = 24; i < out.size(); ++i) {
        EXPECT_EQ(out[i], kGuard) << "byte " << i;
    }
}

TEST(WriteIdentifyAnswer, PutsTheDataAfterASixteenByteHeader) {
    AtaIdentifyBlock data;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The cast keeps the low byte, so i = 37 gives 260 - 256 = 4. Neighbouring bytes differ,
        // which makes data copied to a shifted position fail the comparison.
        data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    std::array<std::uint8_t, 528 + 8> out;
    out.fill(kGuard);
    WriteIdentifyAnswer(data, out.data());

    // The first four bytes are a little-endian size: 0x00, 0x02 is 0x0200, or 512.
    const std::array<std::uint8_t, 16> header = {0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out.data(), header.data(), header.size()), 0) << "512 bytes, no driver or IDE error";
    EXPECT_EQ(std::memcmp(out.data() + 16, data.data(), data.size()), 0);
    for (std::size_t i = 528; i < out.size(); ++i) {
        EXPECT_EQ(out[i], kGuard) << "byte " << i;
    }
}

}  // namespace
}  // namespace kelvoran::linux_layer
