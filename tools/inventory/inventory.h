// Everything the library reports about this machine, taken in one pass and
// held as UTF-8 text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kelvoran/loader.h"
#include "library_identity.h"

namespace kelvoran::inventory {

struct Processor {
    std::string name;
    std::string identifier;
    std::string vendor;
    std::string summary;
    std::string summaryGbk;  // the label's bytes as the library wrote them
};

// Decimal texts in KiB, as the library writes them.
struct Memory {
    std::string total;
    std::string available;
    std::string used;
};

struct Disk {
    std::int32_t number = 0;
    bool identified = false;  // the library wrote a model or a serial number
    std::string model;
    std::string serial;
};

struct Adapter {
    std::int32_t position = 0;
    bool reported = false;  // the library wrote at least one field
    std::string name;
    std::string description;
    std::string hardwareAddress;
    std::string ipAddress;
    std::string subnetMask;
    std::string gateway;
    std::string type;
    std::string typeGbk;  // the label's bytes as the library wrote them
};

struct Inventory {
    LibraryIdentity library;  // filled by the caller, which knows what it loaded
    std::string computerName;
    std::string userName;
    std::string ipAddress;
    Processor processor;
    Memory memory;
    std::int32_t diskCount = 0;
    std::vector<Disk> disks;  // drives 0 to diskCount - 1
    std::int32_t adapterCount = 0;
    std::vector<Adapter> adapters;  // positions 0 to adapterCount - 1
};

// Calls every export once (the record exports once per item), each with a
// freshly cleared record, so that a record the library left alone reads as
// empty rather than as the previous item.
Inventory TakeInventory(const loader::Exports& exports);

}  // namespace kelvoran::inventory
