// The facts of the machine the library runs on, made for one export call.
#pragma once

#include "host_system.h"
#include "windows/facts/windows_facts.h"

namespace kelvoran {

class HostFacts {
public:
    HostFacts() = default;
    // The same on the disks a test stands in for.
    explicit HostFacts(linux_layer::DriveKernel& drives) : system_(drives) {}

    Facts& self() { return facts_; }

private:
    HostSystem system_;
    windows_layer::WindowsFacts facts_{system_};
};

}  // namespace kelvoran
