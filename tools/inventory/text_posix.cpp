// Text conversion with iconv, for systems whose own texts are UTF-8.
#include <errno.h>
#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "kelvoran/labels.h"
#include "text.h"
#include "utf8.h"

namespace kelvoran::inventory {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

class Converter {
public:
    Converter(const char* to, const char* from) : descriptor_(::iconv_open(to, from)) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (usable()) {
            ::iconv_close(descriptor_);
        }
    }

    bool usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole text; input that cannot be converted is replaced
    // and conversion goes on after it. skip says how many bytes to pass over.
    template <typename Skip>
    std::string Convert(std::string_view text, std::string_view replacement, Skip skip) const {
        std::string out;
        char* in = const_cast<char*>(text.data());  // iconv's interface is not const-correct
        std::size_t inLeft = text.size();
        std::array<char, 256> chunk;
        while (inLeft > 0) {
            char* outAt = chunk.data();
            std::size_t outLeft = chunk.size();
            const std::size_t result = ::iconv(descriptor_, &in, &inLeft, &outAt, &outLeft);
            const int error = errno;
            out.append(chunk.data(), chunk.size() - outLeft);
            if (result == static_cast<std::size_t>(-1) && error != E2BIG) {
                // EILSEQ or EINVAL: an invalid, unconvertible or incomplete sequence.
                const std::size_t skipped = std::min(inLeft, skip(std::string_view(in, inLeft)));
                out += replacement;
                in += skipped;
                inLeft -= skipped;
            }
        }
        return out;
    }

private:
    iconv_t descriptor_;
};

std::size_t OneByte(std::string_view) { return 1; }

std::size_t OneCharacter(std::string_view utf8) { return Utf8LengthAt(utf8, 0); }

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The UTF-8 text of gbk when it is one of the library's labels alone or
// after ASCII (the clock rate before a summary row).
template <typename Label>
std::optional<std::string> AsLabel(std::string_view gbk, const Label& label) {
    const std::string_view labelGbk = label.gbk;
    const std::string_view prefix = gbk.substr(0, gbk.size() - std::min(gbk.size(), labelGbk.size()));
    if (gbk.ends_with(labelGbk) && IsAscii(prefix)) {
        return std::string(prefix) + label.utf8;
    }
    return std::nullopt;
}

// A label as the library writes it. Each has a UTF-8 text of its own, so the
// common case needs no converter: loading glibc's GBK module costs more than
// all the rest of the conversion. The tables are searched where they are.
std::optional<std::string> KnownLabelToUtf8(std::string_view gbk) {
    if (IsAscii(gbk)) {
        return std::string(gbk);
    }
    for (const labels::AdapterTypeLabel& label : labels::kAdapterTypeLabels) {
        if (auto known = AsLabel(gbk, label)) {
            return known;
        }
    }
    if (auto known = AsLabel(gbk, labels::kUnlistedAdapterType)) {
        return known;
    }
    for (const labels::SummaryRow* row : labels::kSummaryRows) {
        if (auto known = AsLabel(gbk, *row)) {
            return known;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string SystemTextToUtf8(std::string_view text) { return ValidUtf8(text); }

std::string LabelToUtf8(std::string_view gbk) {
    if (auto known = KnownLabelToUtf8(gbk)) {
        return *known;
    }
    const Converter converter("UTF-8", "GBK");
    if (!converter.usable()) {
        // Without a GBK converter the ASCII part still reads right.
        return ValidUtf8(gbk);
    }
    return converter.Convert(gbk, kReplacement, OneByte);
}

std::string Utf8ToGbk(std::string_view utf8) {
    const Converter converter("GBK", "UTF-8");
    const std::string valid = ValidUtf8(utf8);
    if (!converter.usable()) {
        return Encoded(Charset::Ascii, valid);
    }
    return converter.Convert(valid, "?", OneCharacter);
}

void PrepareOutput() {}

// The caller has set the locale from the environment.
Charset TerminalCharset() { return CharsetFromCodeset(::nl_langinfo(CODESET)); }

Charset FileCharset() { return TerminalCharset(); }

}  // namespace kelvoran::inventory
