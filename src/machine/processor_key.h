// The registry key that describes processor 0 under HKEY_LOCAL_MACHINE and
// the values read from it: the logic reads them, and a system layer without
// a registry answers for them.
#pragma once

namespace kelvoran {

constexpr const char* kProcessorKeyPath = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

constexpr const char* kProcessorNameValue = "ProcessorNameString";
constexpr const char* kClockValue = "~MHz";
constexpr const char* kIdentifierValue = "Identifier";
constexpr const char* kVendorValue = "VendorIdentifier";

}  // namespace kelvoran
