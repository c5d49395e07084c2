// A caller record with guard bytes on both sides, for proving that a call
// writes only the fields it owns and nothing outside the record.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace kelvoran::testing {

// A field of a record: its offset and width in bytes.
struct FieldSpan {
    std::size_t offset;
    std::size_t width;
};

template <typename Record>
class Guarded {
public:
    static constexpr std::size_t kGuardBytes = 64;
    static constexpr std::uint8_t kGuardByte = 0xA5;

    // The record starts filled with `fill`, standing for whatever the
    // caller left in it.
    explicit Guarded(std::uint8_t fill = 0xEE) {
        std::memset(storage_, kGuardByte, sizeof(storage_));
        record_ = new (storage_ + kGuardBytes) Record;
        std::memset(static_cast<void*>(record_), fill, sizeof(Record));
        Snapshot();
    }

    Record& record() { return *record_; }
    const std::uint8_t* bytes() const { return storage_ + kGuardBytes; }

    // Takes the current contents as the state the call starts from.
    void Snapshot() { std::memcpy(before_, bytes(), sizeof(Record)); }

    bool GuardsIntact() const {
        for (std::size_t i = 0; i < kGuardBytes; ++i) {
            if (storage_[i] != kGuardByte || storage_[kGuardBytes + sizeof(Record) + i] != kGuardByte) {
                return false;
            }
        }
        return true;
    }

    // The text of a field: its bytes up to the first NUL, or the marker
    // "<unterminated>" when the field holds no NUL.
    std::string Text(FieldSpan field) const {
        const char* start = reinterpret_cast<const char*>(bytes()) + field.offset;
        const void* nul = std::memchr(start, '\0', field.width);
        if (nul == nullptr) {
            return "<unterminated>";
        }
        return std::string(start, static_cast<const char*>(nul));
    }

    bool Untouched(FieldSpan field) const {
        return std::memcmp(bytes() + field.offset, before_ + field.offset, field.width) == 0;
    }

    // Fails the test for a guard byte changed, and for the first byte changed
    // outside the given fields.
    void ExpectChangedOnlyWithin(std::span<const FieldSpan> fields) const {
        EXPECT_TRUE(GuardsIntact()) << "a guard byte around the record was overwritten";
        for (std::size_t i = 0; i < sizeof(Record); ++i) {
            const bool inside = std::any_of(fields.begin(), fields.end(), [i](const FieldSpan& field) {
                return i >= field.offset && i < field.offset + field.width;
            });
            if (!inside && bytes()[i] != before_[i]) {
                ADD_FAILURE() << "byte " << i << " of the record changed outside the fields written";
                return;
            }
        }
    }
    void ExpectChangedOnlyWithin(std::initializer_list<FieldSpan> fields) const {
        ExpectChangedOnlyWithin(std::span<const FieldSpan>(fields.begin(), fields.size()));
    }

    void ExpectUntouched() const { ExpectChangedOnlyWithin({}); }

private:
    alignas(16) std::uint8_t storage_[kGuardBytes + sizeof(Record) + kGuardBytes];
    std::uint8_t before_[sizeof(Record)];
    Record* record_;
};

}  // namespace kelvoran::testing
