// The disk driver's SMART messages as Windows defines them: which requests
// are well formed, and the answers written into the caller's buffers.
#pragma once

#include <optional>

#include "drives/commands.h"
#include "windows/api/win32_types.h"
#include "windows/facts/smart_layout.h"

namespace kelvoran::linux_layer {

// The Windows error for a request whose buffers the control code cannot
// use, or nullopt when they will do.
std::optional<DWORD> SmartBufferError(DWORD ioControlCode, const void* inBuffer, DWORD inBufferSize,
                                      const void* outBuffer, DWORD outBufferSize);

// The ATA command of a SMART_RCV_DRIVE_DATA request, when it is one of the
// two identify commands; the block may sit at any alignment.
std::optional<BYTE> RequestedIdentifyCommand(const void* inBuffer);

// The version answer of a drive that takes identify commands: device 0 is
// an ATA device, and only the identify command is offered.
void WriteVersionAnswer(void* outBuffer);

// The identify answer: a header saying 512 bytes and no driver error,
// followed by the identify data.
void WriteIdentifyAnswer(const AtaIdentifyBlock& data, void* outBuffer);

}  // namespace kelvoran::linux_layer
