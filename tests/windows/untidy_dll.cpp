// A DLL that breaks every rule the table check enforces: it exports one of
// the nine names, a name of its own and a decorated name, and it imports the
// C++ runtime as a DLL instead of carrying it.
#include <sstream>

// A string stream lives in the C++ runtime, so using one makes it an import.
extern "C" __declspec(dllexport) int GetAdapterNum() {
    std::ostringstream text;
    text << 42;
    return static_cast<int>(text.str().size());
}

extern "C" __declspec(dllexport) int GetBiosInfo() { return 0; }

// On x86 __stdcall decorates the name with its argument bytes, "GetIP@4";
// x64 has one convention and leaves it "GetIP".
extern "C" __declspec(dllexport) int __stdcall GetIP(int value) { return value; }
