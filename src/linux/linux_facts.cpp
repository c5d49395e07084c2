#include "linux_facts.h"

#include "memory/meminfo.h"
#include "names/host_and_user.h"
#include "network/adapters.h"
#include "processor/processor_facts.h"
#include "sockets/host_address.h"

namespace kelvoran::linux_layer {

bool LinuxFacts::DriveOpens(std::int32_t number) { return drives_.Opens(number); }

kelvoran::DriveIdentity LinuxFacts::IdentifyDrive(std::int32_t number) { return drives_.Identify(number); }

std::int32_t LinuxFacts::AdapterCount() { return linux_layer::CountAdapters().value_or(0); }

std::optional<kelvoran::AdapterFacts> LinuxFacts::Adapter(std::int32_t position) {
    return linux_layer::ReadAdapter(position);
}

ProcessorFacts LinuxFacts::Processor() { return ReadProcessorFacts(); }

MemoryFacts LinuxFacts::Memory() { return ReadMemoryFacts(); }

std::optional<std::string> LinuxFacts::ComputerName() { return KernelHostName(); }

std::optional<std::string> LinuxFacts::UserName() { return EffectiveUserName(); }

std::optional<std::string> LinuxFacts::HostAddress() { return ReadHostAddress(); }

}  // namespace kelvoran::linux_layer
