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
    // out field that changed holds its terminator. The bytes between the
    // fields are compared a stretch at a time: byte by byte against every
    // field, the check cost more than the call it checks.
    void RequireWrittenOnlyWithin(std::initializer_list<FieldSpan> outFields) const {
        RequireCanariesIntact();
        std::size_t at = 0;
        while (at < sizeof(Record)) {
            const std::size_t stretchEnd = EndOfStretchOutside(outFields, at);
            if (stretchEnd == at) {
                at = EndOfFieldAt(outFields, at);
                continue;
            }
            RequireSame(bytes_, before_, at, stretchEnd, "a byte outside the out fields changed");
            at = stretchEnd;
        }
        for (const FieldSpan& field : outFields) {
            Require(!Changed(field) || Terminated(field), "a written text field has no terminator", field.offset);
        }
    }

    void RequireUntouched() const { RequireWrittenOnlyWithin({}); }

private:
    // Where the stretch of bytes outside every field that starts at `at`
    // ends: at the next field's start, or the record's end; `at` itself
    // when a field covers it.
    static std::size_t EndOfStretchOutside(std::initializer_list<FieldSpan> fields, std::size_t at) {
        std::size_t end = sizeof(Record);
        for (const FieldSpan& field : fields) {
            if (at >= field.offset && at < field.offset + field.width) {
                return at;
            }
            if (field.offset > at && field.offset < end) {
                end = field.offset;
            }
        }
        return end;
    }

    static std::size_t EndOfFieldAt(std::initializer_list<FieldSpan> fields, std::size_t at) {
        std::size_t end = at + 1;
        for (const FieldSpan& field : fields) {
            if (at >= field.offset && at < field.offset + field.width && field.offset + field.width > end) {
                end = field.offset + field.width;
            }
        }
        return end;
    }

    static void RequireSame(const std::uint8_t* now, const std::uint8_t* then, std::size_t from, std::size_t to,
                            const char* what) {
        if (std::memcmp(now + from, then + from, to - from) == 0) {
            return;
        }
        for (std::size_t i = from; i < to; ++i) {
            Require(now[i] == then[i], what, i);
        }
    }

    void RequireCanariesIntact() const {
        if (!framed_) {
            return;
        }
        std::uint8_t canaries[kCanaryBytes];
        std::memset(canaries, kCanary, kCanaryBytes);
        const std::uint8_t* frame = storage_.get();
        RequireSame(frame, canaries, 0, kCanaryBytes, "a canary before the record changed");
        RequireSame(frame + kCanaryBytes + sizeof(Record), canaries, 0, kCanaryBytes,
                    "a canary after the record changed");
    }

    std::unique_ptr<std::uint8_t[]> storage_;
    std::uint8_t* bytes_ = nullptr;
    bool framed_ = false;
    std::uint8_t before_[sizeof(Record)];
};

}  // namespace kelvoran::fuzzing
