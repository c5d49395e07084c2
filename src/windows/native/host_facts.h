// The facts of the machine the DLL runs on: the Windows layer over Windows
// itself, made for one export call.
#pragma once

#include "windows/facts/windows_facts.h"
#include "windows/native/host_api.h"

namespace kelvoran {

class HostFacts {
public:
    Facts& self() { return facts_; }

private:
    windows_layer::HostApi windows_;
    windows_layer::WindowsFacts facts_{windows_};
};

}  // namespace kelvoran
