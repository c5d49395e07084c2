// Processor 0 through the registry key that describes it and the system
// information.
#pragma once

#include "facts/facts.h"
#include "records/text_field.h"
#include "windows/api/windows_api.h"
#include "windows/facts/processor_key.h"

namespace kelvoran::windows_layer {

// Reads a REG_DWORD value. Gives ERROR_SUCCESS and the value, the query's
// error, or ERROR_INVALID_DATA for a value of another type.
LONG ReadDwordValue(WindowsApi& system, HKEY key, const char* name, DWORD& value);

// Reads a string value (REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ, properly
// terminated inside the field) into the field. On failure the field's first
// byte is NUL; a value of another type or without its terminator gives
// ERROR_INVALID_DATA.
LONG ReadStringValue(WindowsApi& system, HKEY key, const char* name, TextField field);

// The facts of processor 0, read step by step. The first step that fails
// ends the reading: a text whose read failed is the empty text, and every
// later fact is missing, so the record shows how far the reading got.
ProcessorFacts ReadProcessorFacts(WindowsApi& system);

}  // namespace kelvoran::windows_layer
