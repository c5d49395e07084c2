// The report written to standard output, or to a file that readers see
// either whole or not at all: written beside it under a temporary name,
// flushed to the disk, then renamed over it. Each system's way lives in its
// own file.
#pragma once

#include <string>
#include <string_view>

namespace kelvoran::inventory {

enum class StandardStream { Output, Error };

// The bytes written whole to standard output or standard error. Empty when
// they were; otherwise the system's reason ("No space left on device").
std::string WriteStandardStream(StandardStream stream, std::string_view bytes);

// Empty when the file now holds the bytes; otherwise why not, and then no
// temporary file is left and the old file, if any, is as it was. On POSIX
// systems the file is readable by all (0644) whatever the umask.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace kelvoran::inventory
