// The registry key that describes processor 0 under HKEY_LOCAL_MACHINE and
// the values read from it.
#pragma once

namespace kelvoran::windows_layer {

constexpr const char* kProcessorKeyPath = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

constexpr const char* kProcessorNameValue = "ProcessorNameString";
constexpr const char* kClockValue = "~MHz";
constexpr const char* kIdentifierValue = "Identifier";
constexpr const char* kVendorValue = "VendorIdentifier";

}  // namespace kelvoran::windows_layer
