// Fixed-width text fields inside caller records, and the one way the library
// writes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kelvoran {

// A field of width w holds NUL-terminated text of at most w - 1 characters.
struct TextField {
    char* data;
    std::size_t width;
};

template <std::size_t Width>
TextField FieldOf(char (&array)[Width]) {
    return TextField{array, Width};
}

// Writes the formatted text (printf conventions) into the field, never past
// its width. A text that does not fit with its terminator leaves the field
// empty: its first byte is NUL and the rest is undefined. Nothing is
// reported either way.
void BoundedWrite(TextField field, const char* format, ...);

// Writes a text the system gave, up to its first NUL, as BoundedWrite does;
// a missing text leaves the field as it was.
void WriteText(TextField field, const std::optional<std::string>& text);

// The text with every blank (0x20) and NUL removed, wherever they stand;
// every other byte passes through unchanged.
std::string WithoutBlanks(const char* text, std::size_t length);

}  // namespace kelvoran
