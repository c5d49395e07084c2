// The facts answered on Linux. Each export, the facts it asks, and the file
// under src/linux that answers each:
//
//   export            fact             answered in
//   GetHardDiskNum    DriveOpens       drives/drives.cpp
//   GetHardDiskInfo   IdentifyDrive    drives/drives.cpp
//   GetAdapterNum     AdapterCount     network/adapters.cpp
//   GetAdapterInfo    Adapter          network/adapters.cpp
//   GetCPUInfo        Processor        processor/processor_facts.cpp
//   GetMemoryInfo     Memory           memory/meminfo.cpp
//   GetHostName       ComputerName     names/host_and_user.cpp
//   GetCurUserName    UserName         names/host_and_user.cpp
//   GetIP             HostAddress      sockets/host_address.cpp
//
// The exports make one instance for each call, on the caller's thread, and
// drop it when the call returns: what a call reads (a listing that serves
// several questions) lives in that instance, so every export stays safe to
// run on several threads at once and nothing is left between calls.
#pragma once

#include "drives/drives.h"
#include "drives/kernel.h"
#include "facts/facts.h"

namespace kelvoran::linux_layer {

class LinuxFacts final : public Facts {
public:
    LinuxFacts() = default;
    // The same on the disks a test stands in for.
    explicit LinuxFacts(DriveKernel& drives) : drives_(drives) {}

    bool DriveOpens(std::int32_t number) override;
    kelvoran::DriveIdentity IdentifyDrive(std::int32_t number) override;
    std::int32_t AdapterCount() override;
    std::optional<kelvoran::AdapterFacts> Adapter(std::int32_t position) override;
    ProcessorFacts Processor() override;
    MemoryFacts Memory() override;
    std::optional<std::string> ComputerName() override;
    std::optional<std::string> UserName() override;
    std::optional<std::string> HostAddress() override;

private:
    LinuxDriveKernel driveKernel_;
    CallDrives drives_{driveKernel_};
};

}  // namespace kelvoran::linux_layer
