#include "windows/facts/windows_facts.h"

#include "windows/facts/adapters.h"
#include "windows/facts/drives.h"
#include "windows/facts/identity.h"
#include "windows/facts/memory.h"
#include "windows/facts/processor.h"

namespace kelvoran::windows_layer {

bool WindowsFacts::DriveOpens(std::int32_t number) { return windows_layer::DriveOpens(system_, number); }

DriveIdentity WindowsFacts::IdentifyDrive(std::int32_t number) { return windows_layer::IdentifyDrive(system_, number); }

std::int32_t WindowsFacts::AdapterCount() { return CountAdapters(system_); }

std::optional<AdapterFacts> WindowsFacts::Adapter(std::int32_t position) { return SelectedAdapter(system_, position); }

ProcessorFacts WindowsFacts::Processor() { return ReadProcessorFacts(system_); }

MemoryFacts WindowsFacts::Memory() { return ReadMemoryFacts(system_); }

std::optional<std::string> WindowsFacts::ComputerName() { return ReadComputerName(system_); }

std::optional<std::string> WindowsFacts::UserName() { return ReadUserName(system_); }

std::optional<std::string> WindowsFacts::HostAddress() { return ResolveHostAddress(system_); }

}  // namespace kelvoran::windows_layer
