// An empty C++ program linked with the C++ runtime, as a host program is:
// what starting a process that loads libstdc++ costs before it does
// anything. Its one use of std::string keeps the runtime among the
// libraries it needs, which the linker would otherwise drop.
#include <string>

int main(int argc, char** argv) { return argc > 1 && std::string(argv[1]) == "--fail" ? 1 : 0; }
