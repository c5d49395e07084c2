// The fuzzer's bytes read front to back as the description of a machine,
// and the writer that lays out seeds in the same order. Reading past the end
// gives zeros, so every input, however short, describes some machine.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kelvoran::fuzzing {

inline bool Bit(std::uint8_t flags, unsigned bit) { return (flags >> bit) & 1u; }

class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }

    std::uint32_t Word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        }
        return value;
    }

    std::uint64_t Wide() {
        const std::uint64_t low = Word();
        return low | static_cast<std::uint64_t>(Word()) << 32;
    }

    // A length of up to `limit` (two bytes), then that many bytes.
    std::vector<std::uint8_t> Bytes(std::size_t limit) {
        const std::uint8_t* start = Run(limit);
        return std::vector<std::uint8_t>(start, data_ + position_);
    }

    std::string Text(std::size_t limit) {
        std::string text;
        Text(limit, text);
        return text;
    }

    // The same into existing storage, which keeps its capacity.
    void Text(std::size_t limit, std::string& text) {
        const std::uint8_t* start = Run(limit);
        text.assign(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(data_ + position_));
    }

    void Bytes(std::size_t limit, std::vector<std::uint8_t>& bytes) {
        const std::uint8_t* start = Run(limit);
        bytes.assign(start, data_ + position_);
    }

    // Exactly `count` bytes into `out`, zeros where the input ran out.
    void Fill(void* out, std::size_t count) {
        auto* bytes = static_cast<std::uint8_t*>(out);
        for (std::size_t i = 0; i < count; ++i) {
            bytes[i] = Byte();
        }
    }

private:
    // Reads a length of up to `limit` and steps over that many bytes, or as
    // many as are left; gives where they start.
    const std::uint8_t* Run(std::size_t limit) {
        const std::size_t wanted = (Byte() | static_cast<std::size_t>(Byte()) << 8) % (limit + 1);
        const std::size_t count = std::min(wanted, size_ - std::min(position_, size_));
        const std::uint8_t* start = data_ + std::min(position_, size_);
        position_ += count;
        return start;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Writes what FuzzBytes reads, one call for each of its calls.
class SeedBytes {
public:
    void Byte(std::uint8_t value) { bytes_.push_back(value); }

    void Word(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    void Wide(std::uint64_t value) {
        Word(static_cast<std::uint32_t>(value));
        Word(static_cast<std::uint32_t>(value >> 32));
    }

    void Bytes(const void* data, std::size_t count) {
        Byte(static_cast<std::uint8_t>(count));
        Byte(static_cast<std::uint8_t>(count >> 8));
        Fill(data, count);
    }

    void Text(const std::string& text) { Bytes(text.data(), text.size()); }

    void Fill(const void* data, std::size_t count) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    }

    void Repeat(std::uint8_t value, std::size_t count) { bytes_.insert(bytes_.end(), count, value); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace kelvoran::fuzzing
