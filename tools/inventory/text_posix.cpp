// Text conversion with iconv, for systems whose own texts are UTF-8.
#include <errno.h>
#include <iconv.h>

#include <array>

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

    // Converts the whole text; a byte that does not start a valid character
    // becomes U+FFFD and conversion goes on after it.
    std::string Convert(std::string_view text) const {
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
                // EILSEQ or EINVAL: an invalid or incomplete sequence.
                out += kReplacement;
                ++in;
                --inLeft;
            }
        }
        return out;
    }

private:
    iconv_t descriptor_;
};

}  // namespace

std::string SystemTextToUtf8(std::string_view text) { return ValidUtf8(text); }

std::string LabelToUtf8(std::string_view gbk) {
    const Converter converter("UTF-8", "GBK");
    if (!converter.usable()) {
        // Without a GBK converter the ASCII part still reads right.
        return ValidUtf8(gbk);
    }
    return converter.Convert(gbk);
}

void PrepareUtf8Output() {}

}  // namespace kelvoran::inventory
