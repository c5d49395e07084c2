#include "linux_facts.h"

#include "network/adapters.h"

namespace kelvoran::linux_layer {

bool LinuxFacts::DriveOpens(std::int32_t number) { return windows_.DriveOpens(number); }

kelvoran::DriveIdentity LinuxFacts::IdentifyDrive(std::int32_t number) { return windows_.IdentifyDrive(number); }

std::int32_t LinuxFacts::AdapterCount() { return linux_layer::CountAdapters().value_or(0); }

std::optional<kelvoran::AdapterFacts> LinuxFacts::Adapter(std::int32_t position) {
    return linux_layer::ReadAdapter(position);
}

ProcessorFacts LinuxFacts::Processor() { return windows_.Processor(); }

MemoryFacts LinuxFacts::Memory() { return windows_.Memory(); }

std::optional<std::string> LinuxFacts::ComputerName() { return windows_.ComputerName(); }

std::optional<std::string> LinuxFacts::UserName() { return windows_.UserName(); }

std::optional<std::string> LinuxFacts::HostAddress() { return windows_.HostAddress(); }

}  // namespace kelvoran::linux_layer
