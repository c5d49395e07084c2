// Compiles wherever the toolchain has a C++ library to compile against.
#include <string>

std::string probe;
