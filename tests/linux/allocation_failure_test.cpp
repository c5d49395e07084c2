// The nine exports of libkelvoran.so on this machine, with the host's
// operator new throwing std::bad_alloc at the n-th allocation of a call, for
// n = 1, 2, ... until a call completes without reaching n. The library
// takes operator new from the host process, so this program's replacement
// reaches every allocation of the logic and of the Linux layer. Each time no
// exception may reach the caller, the result must be the call's absence or
// its full answer, the record must hold nothing but what the call writes,
// and no descriptor may be left open.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "kelvoran/kelvoran.h"

namespace {

// The allocation of the armed call that throws; 0 when none does. Only the
// thread that armed it counts, so GoogleTest's own bookkeeping on other
// threads (there is none, but the rule costs nothing) is never hit.
thread_local std::size_t tFailAt = 0;
thread_local std::size_t tAllocations = 0;
thread_local bool tArmed = false;

constexpr unsigned char kFill = 0xEE;

void* Allocate(std::size_t bytes) {
    if (tArmed && ++tAllocations == tFailAt) {
        throw std::bad_alloc();
    }
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* AllocateOrNull(std::size_t bytes) noexcept {
    if (tArmed && ++tAllocations == tFailAt) {
        return nullptr;
    }
    return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

// Descriptors this process holds, counted without operator new.
int OpenDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return -1;
    }
    int count = 0;
    while (readdir(dir) != nullptr) {
        ++count;
    }
    closedir(dir);
    return count;
}

// Runs `call` with the n-th allocation failing, for n = 1, 2, ... until a
// call allocates fewer than n times; `check` runs after each call, with the
// failure disarmed, and is told whether the call met it. A call that makes
// no allocation at all proves nothing here, unless `mayNotAllocate` says it
// is allowed to (then the one unmet run checks its whole answer).
void WalkFailingAllocations(const std::function<void()>& call, const std::function<void(bool)>& check,
                            bool mayNotAllocate = false) {
    const int descriptors = OpenDescriptors();
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        bool escaped = false;
        tFailAt = n;
        tAllocations = 0;
        tArmed = true;
        try {
            call();
        } catch (...) {
            escaped = true;
        }
        tArmed = false;
        const bool met = tAllocations >= n;
        EXPECT_FALSE(escaped) << "an exception reached the host";
        check(met);
        EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
        if (!met || ::testing::Test::HasFailure()) {
            if (!mayNotAllocate) {
                EXPECT_GT(n, 1u) << "the call made no allocation";
            }
            return;
        }
    }
}

using Field = std::pair<std::size_t, std::size_t>;

// Each field holds the host's fill (the call stopped before it), or a
// terminated text: when the answer does not move between calls, a cleared
// one or exactly the full answer's.
template <typename Record>
void ExpectFieldsFromTheAnswer(const Record& record, const Record& full, bool stable,
                               std::initializer_list<Field> fields) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    const auto* answer = reinterpret_cast<const char*>(&full);
    for (const auto& [offset, width] : fields) {
        const char* field = reinterpret_cast<const char*>(bytes + offset);
        bool filled = true;
        for (std::size_t i = 0; i < width; ++i) {
            filled = filled && bytes[offset + i] == kFill;
        }
        const bool terminated = std::memchr(field, '\0', width) != nullptr;
        const bool answered = terminated && (!stable || field[0] == '\0' || std::strcmp(field, answer + offset) == 0);
        EXPECT_TRUE(filled || answered) << "field at offset " << offset;
    }
}

// A record filled as a host may leave it, with the first item asked for
// (number or position 0) where the record has one.
template <typename Record>
Record HostRecord(bool asksForAnItem) {
    Record record;
    std::memset(&record, kFill, sizeof(record));
    if (asksForAnItem) {
        std::memset(&record, 0, sizeof(std::int32_t));
    }
    return record;
}

template <typename Record>
void WalkRecordExport(void (*exported)(Record*), bool asksForAnItem, bool stable, std::initializer_list<Field> fields) {
    Record full = HostRecord<Record>(asksForAnItem);
    exported(&full);
    Record record{};
    WalkFailingAllocations(
        [&] {
            record = HostRecord<Record>(asksForAnItem);
            exported(&record);
        },
        [&](bool) {
            if (asksForAnItem) {
                EXPECT_EQ(std::memcmp(&record, &full, sizeof(std::int32_t)), 0) << "the item asked for changed";
            }
            ExpectFieldsFromTheAnswer(record, full, stable, fields);
        });
}

TEST(AllocationFailure, RecordExportsNeverThrowNorLeak) {
    // Memory figures and the processor's clock move between calls, so those
    // fields are only required to be terminated or left alone.
    WalkRecordExport<DiskRecord>(GetHardDiskInfo, true, true, {Field{4, 32}, Field{36, 32}});
    WalkRecordExport<AdapterRecord>(GetAdapterInfo, true, true,
                                    {Field{4, 256}, Field{260, 256}, Field{516, 32}, Field{548, 32}, Field{580, 32},
                                     Field{612, 32}, Field{644, 128}});
    WalkRecordExport<ProcessorBuffer>(GetCPUInfo, false, true, {Field{128, 128}, Field{256, 256}});
    WalkRecordExport<ProcessorBuffer>(GetCPUInfo, false, false, {Field{512, 32}});
    WalkRecordExport<MemoryBuffer>(GetMemoryInfo, false, false, {Field{0, 32}, Field{32, 32}, Field{64, 32}});
}

TEST(AllocationFailure, CountsAreZeroOrTheFullCount) {
    for (const auto exported : {GetHardDiskNum, GetAdapterNum}) {
        const std::int32_t full = exported();
        std::int32_t count = -1;
        WalkFailingAllocations([&] { count = exported(); },
                               [&](bool met) {
                                   EXPECT_TRUE(count == 0 || count == full) << count << " of " << full;
                                   if (!met) {
                                       EXPECT_EQ(count, full);
                                   }
                               });
    }
}

// The host and user names may be answered without any allocation; the
// other tests of this file prove that failing allocations are seen.
TEST(AllocationFailure, TextsAreEmptyOrTheFullText) {
    for (const auto exported : {GetHostName, GetCurUserName, GetIP}) {
        const std::string full = exported();
        std::string text;
        WalkFailingAllocations([&] { text = exported(); },
                               [&](bool met) {
                                   EXPECT_TRUE(text.empty() || text == full)
                                       << "\"" << text << "\" of \"" << full << "\"";
                                   if (!met) {
                                       EXPECT_EQ(text, full);
                                   }
                               },
                               true);
    }
}

}  // namespace
