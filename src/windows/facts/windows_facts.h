// The facts answered on Windows, each by its algorithm over the Windows
// calls. Each export, the facts it asks, and the file that answers each:
//
//   export            fact             answered in
//   GetHardDiskNum    DriveOpens       windows/facts/drives.cpp
//   GetHardDiskInfo   IdentifyDrive    windows/facts/drives.cpp
//   GetAdapterNum     AdapterCount     windows/facts/adapters.cpp
//   GetAdapterInfo    Adapter          windows/facts/adapters.cpp
//   GetCPUInfo        Processor        windows/facts/processor.cpp
//   GetMemoryInfo     Memory           windows/facts/memory.cpp
//   GetHostName       ComputerName     windows/facts/identity.cpp
//   GetCurUserName    UserName         windows/facts/identity.cpp
//   GetIP             HostAddress      windows/facts/identity.cpp
#pragma once

#include "facts/facts.h"
#include "windows/api/windows_api.h"

namespace kelvoran::windows_layer {

class WindowsFacts final : public Facts {
public:
    explicit WindowsFacts(WindowsApi& system) : system_(system) {}

    bool DriveOpens(std::int32_t number) override;
    DriveIdentity IdentifyDrive(std::int32_t number) override;
    std::int32_t AdapterCount() override;
    std::optional<AdapterFacts> Adapter(std::int32_t position) override;
    ProcessorFacts Processor() override;
    MemoryFacts Memory() override;
    std::optional<std::string> ComputerName() override;
    std::optional<std::string> UserName() override;
    std::optional<std::string> HostAddress() override;

private:
    WindowsApi& system_;
};

}  // namespace kelvoran::windows_layer
