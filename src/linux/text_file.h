// Reads of the kernel's text files (/proc, /sys). They report a size of 0,
// so they are read until read() gives nothing more; each read is one system
// call straight into the caller's string, with no stream in between.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kelvoran::linux_layer {

// An open kernel text file, read on demand and closed with its owner.
class KernelTextFile {
public:
    explicit KernelTextFile(const char* path);
    // The file at `path` relative to the open directory `directoryFd`,
    // which saves walking the directory's own path again.
    KernelTextFile(int directoryFd, const char* path);
    KernelTextFile(const KernelTextFile&) = delete;
    KernelTextFile& operator=(const KernelTextFile&) = delete;
    ~KernelTextFile();

    bool open() const { return fd_ >= 0; }
    bool atEnd() const { return atEnd_; }

    // Appends up to `bytes` more of the file to `text`; false on a read
    // error. At the end of the file it appends nothing and sets atEnd().
    bool ReadMore(std::string& text, std::size_t bytes);

private:
    int fd_;
    bool atEnd_ = false;
};

// The whole contents of a file the kernel writes whole on a read from its
// start (a sysfs attribute, a single-record /proc file such as meminfo):
// one read when it fits a page. None when it cannot be opened or read.
std::optional<std::string> ReadTextFile(const char* path);
inline std::optional<std::string> ReadTextFile(const std::string& path) { return ReadTextFile(path.c_str()); }

}  // namespace kelvoran::linux_layer
