#include "text_file.h"

#include <fstream>
#include <sstream>

namespace kelvoran::linux_layer {

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) {
        return std::nullopt;
    }
    return contents.str();
}

}  // namespace kelvoran::linux_layer
