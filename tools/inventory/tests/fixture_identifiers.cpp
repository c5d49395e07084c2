// A stand-in library for --sanitize: a machine whose every text, beside the
// identifying values themselves, embeds those values in the forms a system
// might write them (other letter case, hardware addresses with ':', '-' or
// nothing between the bytes, a GUID without its braces). Each text holds as
// many of them as its field takes, each starting at another one, so that
// together the texts hold every form many times over.
#include <cstdio>
#include <string>

#include "kelvoran/kelvoran.h"

namespace {

constexpr const char* kHostName = "WS-4471.kvx-branch.ozlab";
constexpr const char* kUserName = "qwuser7";
constexpr const char* kHostAddress = "198.51.100.23";

struct FixtureAdapter {
    const char* name;
    const char* hardwareAddress;
    const char* ipAddress;
    const char* gateway;
};

// systemd's name for a USB adapter; a Windows adapter's GUID; a wireless
// adapter named by an address other than its own, as after randomisation;
// and a bridge whose name is made of the other values.
constexpr FixtureAdapter kAdapters[] = {
    {"enx001a2b3c4d5e", "00-1A-2B-3C-4D-5E", "198.51.100.24", "198.51.100.1"},
    {"{4D36E972-E325-11CE-BFC1-08002BE10318}", "02-42-AC-11-00-02", "203.0.113.9", "203.0.113.1"},
    {"wlx0242ac110003", "02-42-AC-11-00-04", "0.0.0.0", "0.0.0.0"},
    {nullptr, "0A-00-27-00-00-07", "192.0.2.77", "192.0.2.254"},
};

constexpr const char* kSerials[] = {"WCC4N7XK2H5P", "S4EWNX0N123456"};

// Every value in another form than its own field's.
constexpr const char* kForms[] = {
    "ws-4471.KVX-BRANCH.ozlab",
    "ws-4471",
    "Kvx-Branch",
    "OZLAB",
    "QWUSER7",
    "198.51.100.23",
    "001a2b3c4d5e",
    "00:1a:2b:3c:4d:5e",
    "198.51.100.24",
    "198.51.100.1",
    "4d36e972-e325-11ce-bfc1-08002be10318",
    "02:42:AC:11:00:02",
    "0242ac110002",
    "203.0.113.9",
    "203.0.113.1",
    "0242AC110003",
    "02-42-ac-11-00-04",
    "0a:00:27:00:00:07",
    "192.0.2.77",
    "192.0.2.254",
    "wcc4n7xk2h5p",
    "s4ewnx0n123456",
    "001A.2B3C.4D5E",
    "fe80::21a:2bff:fe3c:4d5e%enx001a2b3c4d5e",
    "021a:2bff:fe3c:4d5e",
    "4D36E972E32511CEBFC108002BE10318",
    // Another machine's: masked by their shape alone.
    "203.0.113.200",
    "2001:db8:4::17",
    "aa:bb:cc:00:11:22",
};
constexpr std::size_t kFormCount = sizeof(kForms) / sizeof(kForms[0]);

// The forms from the given one on, separated by blanks, each that fits.
template <std::size_t Width>
void Embed(char (&field)[Width], std::size_t first) {
    std::string text;
    for (std::size_t i = 0; i < kFormCount; ++i) {
        const std::string form = kForms[(first + i) % kFormCount];
        if (text.size() + 1 + form.size() >= Width) {
            continue;
        }
        text += (text.empty() ? "" : " ") + form;
    }
    std::snprintf(field, Width, "%s", text.c_str());
}

template <std::size_t Width>
void Put(char (&field)[Width], const char* text) {
    std::snprintf(field, Width, "%s", text);
}

constexpr int32_t kAdapterCount = sizeof(kAdapters) / sizeof(kAdapters[0]);
constexpr int32_t kDiskCount = sizeof(kSerials) / sizeof(kSerials[0]);

}  // namespace

extern "C" {

int32_t KELVORAN_CALL GetAdapterNum(void) { return kAdapterCount; }

void KELVORAN_CALL GetAdapterInfo(AdapterRecord* record) {
    if (record->position < 0 || record->position >= kAdapterCount) {
        return;
    }
    const FixtureAdapter& adapter = kAdapters[record->position];
    const auto first = static_cast<std::size_t>(record->position) * 5;
    if (adapter.name != nullptr) {
        Put(record->name, adapter.name);
    } else {
        Embed(record->name, first + 1);
    }
    Embed(record->description, first + 2);
    Put(record->hardwareAddress, adapter.hardwareAddress);
    Put(record->ipAddress, adapter.ipAddress);
    Embed(record->subnetMask, first + 3);
    Put(record->gateway, adapter.gateway);
    Embed(record->typeLabel, first + 4);
}

int32_t KELVORAN_CALL GetHardDiskNum(void) { return kDiskCount; }

void KELVORAN_CALL GetHardDiskInfo(DiskRecord* record) {
    if (record->driveNumber < 0 || record->driveNumber >= kDiskCount) {
        return;
    }
    Embed(record->model, static_cast<std::size_t>(record->driveNumber) * 7);
    Put(record->serial, kSerials[record->driveNumber]);
}

void KELVORAN_CALL GetCPUInfo(ProcessorBuffer* buffer) {
    Embed(buffer->name, 3);
    Embed(buffer->identifier, 9);
    Embed(buffer->vendor, 15);
    Embed(buffer->summary, 20);
}

void KELVORAN_CALL GetMemoryInfo(MemoryBuffer* buffer) {
    Embed(buffer->total, 6);
    Embed(buffer->available, 12);
    Embed(buffer->used, 18);
}

std::string KELVORAN_CALL GetHostName(void) { return kHostName; }

std::string KELVORAN_CALL GetCurUserName(void) { return kUserName; }

std::string KELVORAN_CALL GetIP(void) { return kHostAddress; }

}  // extern "C"
