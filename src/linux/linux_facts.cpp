#include "linux_facts.h"

namespace kelvoran::linux_layer {

bool LinuxFacts::DriveOpens(std::int32_t number) { return drives_.Opens(number); }

kelvoran::DriveIdentity LinuxFacts::IdentifyDrive(std::int32_t number) { return drives_.Identify(number); }

std::int32_t LinuxFacts::AdapterCount() { return windows_.AdapterCount(); }

std::optional<kelvoran::AdapterFacts> LinuxFacts::Adapter(std::int32_t position) { return windows_.Adapter(position); }

ProcessorFacts LinuxFacts::Processor() { return windows_.Processor(); }

MemoryFacts LinuxFacts::Memory() { return windows_.Memory(); }

std::optional<std::string> LinuxFacts::ComputerName() { return windows_.ComputerName(); }

std::optional<std::string> LinuxFacts::UserName() { return windows_.UserName(); }

std::optional<std::string> LinuxFacts::HostAddress() { return windows_.HostAddress(); }

}  // namespace kelvoran::linux_layer
