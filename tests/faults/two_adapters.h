// The two adapters the fault tests' machines list: a wired one and a
// wireless one, each with an address, a mask and a gateway. The tables that
// use them state the texts they expect literally.
#pragma once

#include <vector>

#include "double/scripted_system.h"

namespace kelvoran::testing {

inline std::vector<ScriptedAdapter> WiredAndWirelessAdapters() {
    return {
        ScriptedAdapter{"{first}",
                        "Wired",
                        {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
                        MIB_IF_TYPE_ETHERNET,
                        "10.0.0.2",
                        "255.0.0.0",
                        "10.0.0.1"},
        ScriptedAdapter{"{second}",
                        "Wireless",
                        {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
                        71,
                        "192.168.1.20",
                        "255.255.255.0",
                        "192.168.1.1"},
    };
}

}  // namespace kelvoran::testing
