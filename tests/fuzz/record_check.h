// A host's record as the fuzzer hands it to the logic, and the promises the
// logic keeps about it whatever the machine answered.
//
// Each call runs twice: once on a heap block of exactly the record's size,
// so that AddressSanitizer's redzones catch a single byte outside it, and
// once inside a frame of canary bytes, which catches a write that lands in
// memory the sanitizer considers valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace kelvoran::fuzzing {

[[noreturn]] inline void Broken(const char* what, std::size_t where) {
    std::fprintf(stderr, "record check failed: %s (byte %zu)\n", what, where);
    std::abort();
}

inline void Require(bool holds, const char* what, std::size_t where = 0) {
    if (!holds) {
        Broken(what, where);
    }
}

// A field of a record: its offset and width in bytes.
struct FieldSpan {
    std::size_t offset;
    std::size_t width;
};

enum class Layout { kExactHeapBlock, kCanaryFrame };
constexpr Layout kLayouts[] = {Layout::kExactHeapBlock, Layout::kCanaryFrame};

template <typename Record>
class HostRecord {
public:
    static constexpr std::size_t kCanaryBytes = 64;
    static constexpr std::uint8_t kCanary = 0xA5;

    HostRecord(Layout layout, const std::uint8_t (&prefill)[sizeof(Record)]) {
        std::memcpy(before_, prefill, sizeof(Record));
        if (layout == Layout::kExactHeapBlock) {
            storage_.reset(new std::uint8_t[sizeof(Record)]);
            bytes_ = storage_.get();
        } else {
            storage_.reset(new std::uint8_t[kCanaryBytes + sizeof(Record) + kCanaryBytes]);
            std::memset(storage_.get(), kCanary, kCanaryBytes + sizeof(Record) + kCanaryBytes);
            bytes_ = storage_.get() + kCanaryBytes;
            framed_ = true;
        }
        std::memcpy(bytes_, prefill, sizeof(Record));
    }

    // The record lives in raw bytes the way a host's would; the records are
    // plain C structures, so their bytes are their value.
    Record& record() { return *reinterpret_cast<Record*>(bytes_); }

    bool Changed(FieldSpan field) const {
        return std::memcmp(bytes_ + field.offset, before_ + field.offset, field.width) != 0;
    }

    bool Terminated(FieldSpan field) const { return std::memchr(bytes_ + field.offset, '\0', field.width) != nullptr; }

    // The text a field holds, read no further than its width.
    std::string Text(FieldSpan field) const {
        const char* start = reinterpret_cast<const char*>(bytes_ + field.offset);
        const void* nul = std::memchr(start, '\0', field.width);
        return nul == nullptr ? std::string(start, field.width) : std::string(start, static_cast<const char*>(nul));
    }

    // Nothing outside the out fields and the canaries changed, and every
    // out field that changed holds its terminator.
    void RequireWrittenOnlyWithin(std::initializer_list<FieldSpan> outFields) const {
        RequireCanariesIntact();
        for (std::size_t i = 0; i < sizeof(Record); ++i) {
            bool inside = false;
            for (const FieldSpan& field : outFields) {
                inside = inside || (i >= field.offset && i < field.offset + field.width);
            }
            Require(inside || bytes_[i] == before_[i], "a byte outside the out fields changed", i);
        }
        for (const FieldSpan& field : outFields) {
            Require(!Changed(field) || Terminated(field), "a written text field has no terminator", field.offset);
        }
    }

    void RequireUntouched() const { RequireWrittenOnlyWithin({}); }

private:
    void RequireCanariesIntact() const {
        if (!framed_) {
            return;
        }
        const std::uint8_t* frame = storage_.get();
        for (std::size_t i = 0; i < kCanaryBytes; ++i) {
            Require(frame[i] == kCanary, "a canary before the record changed", i);
            Require(frame[kCanaryBytes + sizeof(Record) + i] == kCanary, "a canary after the record changed", i);
        }
    }

    std::unique_ptr<std::uint8_t[]> storage_;
    std::uint8_t* bytes_ = nullptr;
    bool framed_ = false;
    std::uint8_t before_[sizeof(Record)];
};

}  // namespace kelvoran::fuzzing
