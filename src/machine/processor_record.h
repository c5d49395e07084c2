// Processor 0 as the registry describes it, and a clock-and-core summary.
#pragma once

#include "frame/system.h"
#include "frame/text_field.h"
#include "kelvoran/kelvoran.h"
#include "machine/processor_key.h"

namespace kelvoran {

// At most this many bytes of the processor name are read, terminator included.
constexpr DWORD kProcessorNameLimit = 50;

// Reads a REG_DWORD value. Gives ERROR_SUCCESS and the value, the query's
// error, or ERROR_INVALID_DATA for a value of another type.
LONG ReadDwordValue(System& system, HKEY key, const char* name, DWORD& value);

// Reads a string value (REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ, properly
// terminated inside the field) into the field. On failure the field's first
// byte is NUL; a value of another type or without its terminator gives
// ERROR_INVALID_DATA.
LONG ReadStringValue(System& system, HKEY key, const char* name, TextField field);

// The summary for a clock rate and a processor count, in GBK.
void WriteProcessorSummary(TextField field, DWORD megahertz, DWORD processors);

// Fills the buffer step by step and stops at the first step that fails, so
// the buffer may be filled only in part.
void GetCPUInfo(System& system, ProcessorBuffer& buffer);

}  // namespace kelvoran
