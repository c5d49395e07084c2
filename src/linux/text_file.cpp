#include "text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kelvoran::linux_layer {

namespace {

// Most of these files fit one page; a larger one is read a page at a time
// into the same string, which grows by doubling.
constexpr std::size_t kPage = 4096;

}  // namespace

KernelTextFile::KernelTextFile(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {}

KernelTextFile::KernelTextFile(int directoryFd, const char* path)
    : fd_(::openat(directoryFd, path, O_RDONLY | O_CLOEXEC)) {}

KernelTextFile::~KernelTextFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool KernelTextFile::ReadMore(std::string& text, std::size_t bytes) {
    if (fd_ < 0) {
        return false;
    }
    const std::size_t before = text.size();
    text.resize(before + bytes);
    ssize_t got;
    do {
        got = ::read(fd_, text.data() + before, bytes);
    } while (got < 0 && errno == EINTR);
    text.resize(before + (got > 0 ? static_cast<std::size_t>(got) : 0));
    atEnd_ = got == 0;
    return got >= 0;
}

std::optional<std::string> ReadTextFile(const char* path) {
    KernelTextFile file(path);
    if (!file.open()) {
        return std::nullopt;
    }
    std::string text;
    text.reserve(kPage);
    while (true) {
        const std::size_t room = text.capacity() - text.size();
        const std::size_t asked = room > 0 ? room : text.capacity();
        const std::size_t before = text.size();
        if (!file.ReadMore(text, asked)) {
            return std::nullopt;
        }
        // A short read is the end: these files are written whole by the
        // read at their start, so asking again would only read nothing.
        if (text.size() - before < asked) {
            return text;
        }
    }
}

}  // namespace kelvoran::linux_layer
