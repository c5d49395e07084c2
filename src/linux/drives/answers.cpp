#include "drives/answers.h"

#include <cstddef>
#include <cstring>

namespace kelvoran::linux_layer {

// The Windows answers this layer gives back are shaped by the Windows layer's constants.
using namespace windows_layer;

namespace {

constexpr BYTE kSmartVersion = 1;
constexpr BYTE kSmartRevision = 1;
constexpr BYTE kDeviceZeroIsAta = 0x01;
constexpr DWORD kCapabilityAtaIdentify = 0x01;

// Comes to 4 + 6 = 10, the command register's byte position within the request.
constexpr std::size_t kCommandRegisterOffset = offsetof(SENDCMDINPARAMS, irDriveRegs) + offsetof(IDEREGS, bCommandReg);
constexpr std::size_t kAnswerDataOffset = offsetof(SENDCMDOUTPARAMS, bBuffer);
static_assert(kAnswerDataOffset == kIdentifyAnswerHeaderBytes, "the identify data follows the answer's header");

}  // namespace

std::optional<DWORD> SmartBufferError(DWORD ioControlCode, const void* inBuffer, DWORD inBufferSize,
                                      const void* outBuffer, DWORD outBufferSize) {
    switch (ioControlCode) {
    case SMART_GET_VERSION:
        if (outBuffer == nullptr || outBufferSize < kVersionAnswerBytes) {
            return ERROR_INSUFFICIENT_BUFFER;
        }
        return std::nullopt;
    case SMART_RCV_DRIVE_DATA:
        // The input is judged before the output, so a request with both buffers unusable gets
        // ERROR_INVALID_PARAMETER.
        if (inBuffer == nullptr || inBufferSize < kSmartCommandBytes) {
            return ERROR_INVALID_PARAMETER;
        }
        if (outBuffer == nullptr || outBufferSize < kIdentifyAnswerBytes) {
            return ERROR_INSUFFICIENT_BUFFER;
        }
        return std::nullopt;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

std::optional<BYTE> RequestedIdentifyCommand(const void* inBuffer) {
    BYTE command = 0;
    std::memcpy(&command, static_cast<const BYTE*>(inBuffer) + kCommandRegisterOffset, sizeof(command));
    if (command == kIdentifyDevice || command == kIdentifyPacketDevice) {
        return command;
    }
    return std::nullopt;
}

void WriteVersionAnswer(void* outBuffer) {
    GETVERSIONINPARAMS version;
    std::memset(&version, 0, sizeof(version));
    version.bVersion = kSmartVersion;
    version.bRevision = kSmartRevision;
    version.bIDEDeviceMap = kDeviceZeroIsAta;
    version.fCapabilities = kCapabilityAtaIdentify;
    std::memcpy(outBuffer, &version, sizeof(version));
}

void WriteIdentifyAnswer(const AtaIdentifyBlock& data, void* outBuffer) {
    SENDCMDOUTPARAMS header;
    std::memset(&header, 0, sizeof(header));
    header.cBufferSize = static_cast<DWORD>(data.size());
    auto* out = static_cast<BYTE*>(outBuffer);
    // Copies the 16 header bytes only, leaving out the structure's one-byte bBuffer, because the
    // identify data begins at that offset.
    std::memcpy(out, &header, kAnswerDataOffset);
    std::memcpy(out + kAnswerDataOffset, data.data(), data.size());
}

}  // namespace kelvoran::linux_layer
