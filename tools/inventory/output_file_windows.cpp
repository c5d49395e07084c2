#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output_file.h"
#include "windows_error.h"

namespace kelvoran::inventory {

namespace {

std::string Folder(const std::string& path) {
    // The separator is kept so that "C:\report.json" gives "C:\", the root, and not "C:", which
    // means the current folder on that drive.
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? "." : path.substr(0, separator + 1);
}

std::string SystemReason() { return WindowsErrorText(::GetLastError()); }

// The temporary file: removed again unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        char name[MAX_PATH] = {};
        // Given 0 as its number, this call also creates the empty file. That is why the open below
        // truncates an existing file, and why a failed open has to delete it.
        if (::GetTempFileNameA(Folder(target).c_str(), "kel", 0, name) == 0) {
            return;
        }
        path_ = name;
        handle_ =
            ::CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            ::DeleteFileA(path_.c_str());
            path_.clear();
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        Close();
        if (!renamed_ && !path_.empty()) {
            ::DeleteFileA(path_.c_str());
        }
    }

    bool created() const { return handle_ != INVALID_HANDLE_VALUE; }

    bool Write(std::string_view bytes) {
        while (!bytes.empty()) {
            DWORD written = 0;
            if (!::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                written == 0) {
                return false;
            }
            bytes.remove_prefix(written);
        }
        return true;
    }

    bool Flush() { return ::FlushFileBuffers(handle_) != 0; }

    bool CloseAndRename(const std::string& target) {
        // The handle was opened without sharing, so the move would fail while it is still open.
        if (!Close()) {
            return false;
        }
        renamed_ =
            ::MoveFileExA(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        return renamed_;
    }

private:
    bool Close() {
        if (handle_ == INVALID_HANDLE_VALUE) {
            return true;
        }
        const bool closed = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

    std::string path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool renamed_ = false;
};

}  // namespace

// Through the C runtime, whose standard error turns line ends into the
// console's; the runtime gives its reason in errno.
std::string WriteStandardStream(StandardStream stream, std::string_view bytes) {
    std::FILE* file = stream == StandardStream::Output ? stdout : stderr;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0) {
        return "";
    }
    return errno != 0 ? std::strerror(errno) : "the stream refused the bytes";
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
    TemporaryFile file(path);
    if (!file.created()) {
        return "cannot create a file in " + Folder(path) + ": " + SystemReason();
    }
    // Evaluation stops at the first failure. The message is built before the destructor of file
    // runs, so the close and delete there cannot replace the error being reported.
    if (!file.Write(bytes) || !file.Flush() || !file.CloseAndRename(path)) {
        return "cannot write " + path + ": " + SystemReason();
    }
    return "";
}

}  // namespace kelvoran::inventory
