// GetHardDiskInfo on drives that open, inside the test guest
// (bench/run_guest.sh), beside its floor: the listing that maps a drive
// number to its disk, the open, and the one exchange the drive's identity
// needs (floors.c). The guest's drives are emulated, so only the ratio
// carries over to real drives.
//
// usage: kelvoran_guest_benchmarks [benchmark options] KIND=NUMBER:DISK...
//   e.g. ata=4:sdb scsi=8:sdf nvme=1:nvme0n1
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "floors.h"
#include "kelvoran/kelvoran.h"
#include "ratio_reporter.h"

namespace {

using Floor = int (*)(const char*);

Floor FloorOf(const std::string& kind) {
    if (kind == "ata") {
        return floor_ata_identify;
    }
    if (kind == "scsi") {
        return floor_scsi_identify;
    }
    if (kind == "nvme") {
        return floor_nvme_identify;
    }
    return nullptr;
}

void Identify(benchmark::State& state, int number) {
    DiskRecord record{};
    for (auto _ : state) {
        record = DiskRecord{};
        record.driveNumber = number;
        GetHardDiskInfo(&record);
        benchmark::DoNotOptimize(record);
    }
    // A drive the library does not identify costs less than one it does.
    if (record.model[0] == '\0' && record.serial[0] == '\0') {
        state.SetLabel("not identified");
    }
}

void IdentifyFloor(benchmark::State& state, Floor floor, const std::string& disk) {
    for (auto _ : state) {
        if (floor(disk.c_str()) != 1) {
            state.SkipWithError("the drive did not answer");
            break;
        }
    }
}

void Listing(benchmark::State& state) {
    for (auto _ : state) {
        floor_disk_listing();
    }
}

// "ata=4:sdb" as the two benchmarks of that drive.
bool RegisterDrive(const std::string& argument) {
    const auto equals = argument.find('=');
    const auto colon = argument.find(':', equals);
    if (equals == std::string::npos || colon == std::string::npos) {
        return false;
    }
    const std::string kind = argument.substr(0, equals);
    const Floor floor = FloorOf(kind);
    if (floor == nullptr) {
        return false;
    }
    const int number = std::atoi(argument.substr(equals + 1, colon - equals - 1).c_str());
    const std::string disk = argument.substr(colon + 1);
    const std::string what = "GetHardDiskInfo(" + kind + ", " + disk + ")";
    benchmark::RegisterBenchmark((what + "/kelvoran").c_str(), Identify, number);
    benchmark::RegisterBenchmark((what + "/floor").c_str(), IdentifyFloor, floor, disk);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (!RegisterDrive(argv[i])) {
            std::fprintf(stderr, "not a drive (KIND=NUMBER:DISK, KIND ata, scsi or nvme): %s\n", argv[i]);
            return 1;
        }
    }
    benchmark::RegisterBenchmark("Listing of /sys/block/floor", Listing);
    kelvoran::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
