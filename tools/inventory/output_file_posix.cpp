#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "output_file.h"

namespace kelvoran::inventory {

namespace {

constexpr mode_t kReadableByAll = 0644;

std::string Folder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A hidden name in the target's folder, so the rename stays on one file
// system and readers that pick files by suffix (node_exporter takes *.prom)
// never see it half written.
std::string TemporaryPattern(const std::string& path) { return Folder(path) + "/." + BaseName(path) + ".XXXXXX"; }

std::string SystemReason() { return std::strerror(errno); }

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written == 0) {
            errno = EIO;  // write(2) took nothing and said nothing: no way on
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The temporary file: removed again unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : path_(TemporaryPattern(target)) {
        descriptor_ = ::mkostemp(path_.data(), O_CLOEXEC);
        created_ = descriptor_ >= 0;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        Close();
        if (!renamed_ && created_) {
            ::unlink(path_.c_str());
        }
    }

    bool created() const { return created_; }

    bool Write(std::string_view bytes) { return WriteAll(descriptor_, bytes); }

    // mkstemp creates the file for its owner alone.
    bool MakeReadableByAll() { return ::fchmod(descriptor_, kReadableByAll) == 0; }

    bool Flush() { return ::fsync(descriptor_) == 0; }

    bool CloseAndRename(const std::string& target) {
        if (!Close()) {
            return false;
        }
        renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

private:
    bool Close() {
        if (descriptor_ < 0) {
            return true;
        }
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result == 0;
    }

    std::string path_;
    int descriptor_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

}  // namespace

// Straight to the descriptor: the text is whole already, and stdio would
// add a buffer and ask what the stream is before the one write(2).
std::string WriteStandardStream(StandardStream stream, std::string_view bytes) {
    return WriteAll(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO, bytes) ? "" : SystemReason();
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
    TemporaryFile file(path);
    if (!file.created()) {
        return "cannot create a file in " + Folder(path) + ": " + SystemReason();
    }
    if (!file.MakeReadableByAll() || !file.Write(bytes) || !file.Flush() || !file.CloseAndRename(path)) {
        return "cannot write " + path + ": " + SystemReason();
    }
    return "";
}

}  // namespace kelvoran::inventory
