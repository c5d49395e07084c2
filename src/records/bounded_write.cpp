#include <cstdarg>
#include <cstdio>

#include "records/text_field.h"

namespace kelvoran {

void BoundedWrite(TextField field, const char* format, ...) {
    if (field.width == 0) {
        return;
    }
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(field.data, field.width, format, arguments);
    va_end(arguments);
    // A negative result is a formatting error; a result of width or more is
    // a text that was cut. Neither may leave a partial text behind.
    if (length < 0 || static_cast<std::size_t>(length) >= field.width) {
        field.data[0] = '\0';
    }
}

void WriteText(TextField field, const std::optional<std::string>& text) {
    if (text) {
        BoundedWrite(field, "%s", text->c_str());
    }
}

std::string WithoutBlanks(const char* text, std::size_t length) {
    std::string kept;
    kept.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '\0' && text[i] != ' ') {
            kept.push_back(text[i]);
        }
    }
    return kept;
}

}  // namespace kelvoran
