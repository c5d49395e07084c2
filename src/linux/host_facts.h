// The facts of the machine the library runs on, made for one export call.
#pragma once

#include "linux_facts.h"

namespace kelvoran {

using HostFacts = linux_layer::LinuxFacts;

}  // namespace kelvoran
