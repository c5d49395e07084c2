// One scripted machine shared by several threads: what each holds is its
// own, so a thread's call can be proved to release all it took while other
// threads still hold theirs, and a thread that releases another's resource
// is caught.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "double/scripted_system.h"
#include "records/machine/processor_record.h"
#include "windows/facts/processor_key.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using testing::Machine;
using testing::ScriptedSystem;

// The two promises fix the order: the main thread looks only after the key is open, and the key is
// closed only after it has looked. Without them the counts of 0 and 1 could be read at the wrong
// moment.
TEST(SharedMachine, EachThreadSeesOnlyWhatItHolds) {
    ScriptedSystem system;
    HKEY held = nullptr;
    std::promise<void> opened;
    std::promise<void> checked;
    std::thread other([&] {
        // EXPECT and not ASSERT: a fatal check would leave the lambda before `opened` is set, and
        // the main thread would wait for ever.
        EXPECT_EQ(system.RegOpenKeyA(HKEY_LOCAL_MACHINE, kProcessorKeyPath, &held), ERROR_SUCCESS);
        EXPECT_EQ(system.heldByThisThread().size(), 1u);
        opened.set_value();
        checked.get_future().wait();
        system.RegCloseKey(held);
        EXPECT_TRUE(system.heldByThisThread().empty());
    });
    opened.get_future().wait();

    EXPECT_TRUE(system.heldByThisThread().empty());
    EXPECT_EQ(system.held().size(), 1u);
    checked.set_value();
    other.join();
    EXPECT_TRUE(system.held().empty());
}

TEST(SharedMachine, ReleasingAnotherThreadsResourceIsMisuse) {
    Machine machine;
    machine.drives[0] = {};
    ScriptedSystem system(machine);
    HKEY key = nullptr;
    HANDLE drive = INVALID_HANDLE_VALUE;
    HGLOBAL block = nullptr;
    std::promise<void> acquired;
    std::promise<void> refused;
    std::thread holder([&] {
        system.RegOpenKeyA(HKEY_LOCAL_MACHINE, kProcessorKeyPath, &key);
        drive = system.CreateFileA("\\\\.\\PHYSICALDRIVE0", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        block = system.GlobalAlloc(GMEM_ZEROINIT, 16);
        acquired.set_value();
        refused.get_future().wait();
        system.RegCloseKey(key);
        system.CloseHandle(drive);
        system.GlobalFree(block);
    });
    // The holder writes the three handles before set_value(), and this wait orders those writes
    // before the reads below, so they need no lock.
    acquired.get_future().wait();

    // By default this macro catches failures raised in the calling thread only, so the wrong
    // releases are made here while the helper thread does the holding.
    EXPECT_NONFATAL_FAILURE(system.RegCloseKey(key), "another thread holds");
    EXPECT_NONFATAL_FAILURE(system.CloseHandle(drive), "another thread holds");
    EXPECT_NONFATAL_FAILURE(system.GlobalFree(block), "another thread holds");
    EXPECT_EQ(system.held().size(), 3u) << "a refused release must leave the resource with its holder";
    refused.set_value();
    holder.join();
    EXPECT_TRUE(system.held().empty());
}

}  // namespace
}  // namespace kelvoran
