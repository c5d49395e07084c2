/*
 * Kelvoran: an inventory of the machine the host program runs on.
 *
 * Nine exported functions, loaded by name (LoadLibrary/GetProcAddress on
 * Windows, dlopen/dlsym elsewhere) or linked directly. Each asks the system
 * for one kind of fact at the moment of the call and keeps nothing.
 *
 * Calling convention: every export uses the C calling convention (__cdecl on
 * 32-bit Windows). A host that declares a pointer to one of them must use the
 * same convention; on 32-bit x86 a mismatch corrupts the host's stack.
 *
 * Six exports are plain C: the two counts and the four that fill a record.
 * GetHostName, GetCurUserName and GetIP return a std::string by value. Like
 * any class returned by value, that can only be called by a C++ host built
 * with the same compiler and C++ runtime as the library; a C host cannot call
 * them. This header declares them for C++ only, and refuses them at compile
 * time to a host whose std::string is not the library's (see below).
 *
 * Records are allocated, owned and freed by the host; the library writes into
 * them during the call only. Failure shows as absence: a count of 0, an empty
 * string, or fields left as the host had them. A host that must tell an
 * unfilled record from old content clears it before the call. Text fields are
 * NUL-terminated, except that a text which did not fit leaves only the first
 * byte of its field defined (it is NUL). Texts from the system are in the
 * system's ANSI code page; the library's own labels (adapter type, processor
 * summary) are GBK (code page 936) bytes.
 */
#ifndef KELVORAN_KELVORAN_H
#define KELVORAN_KELVORAN_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define KELVORAN_CALL __cdecl
#else
#define KELVORAN_CALL
#endif

#ifdef __cplusplus
#include <string>
#define KELVORAN_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define KELVORAN_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* GetHostName, GetCurUserName and GetIP hand over a std::string of the
 * library's C++ runtime: libstdc++ with its C++11 string ABI, and on Windows
 * the msvcrt heap that frees it. A host with another std::string (GCC's old
 * ABI, _GLIBCXX_USE_CXX11_ABI=0; libc++; Microsoft's library) or another
 * heap (the UCRT) would compile and link against their declarations and then
 * corrupt memory on the first call, since C linkage carries no type. Such a
 * host gets templates in their place that stop the build with the reason
 * when called, and the six C exports stay usable. KELVORAN_STRING_EXPORTS is
 * 1 where the three are declared, 0 elsewhere (and in C). */
#if defined(__cplusplus) && defined(__GLIBCXX__) && defined(_GLIBCXX_USE_CXX11_ABI) && _GLIBCXX_USE_CXX11_ABI && \
    !(defined(_WIN32) && defined(_UCRT))
#define KELVORAN_STRING_EXPORTS 1
#else
#define KELVORAN_STRING_EXPORTS 0
#endif

/* One network adapter, chosen by its position in the system's adapter list. */
typedef struct AdapterRecord {
    int32_t position;         /* in: 0 for the first adapter */
    char name[256];           /* out */
    char description[256];    /* out */
    char hardwareAddress[32]; /* out: "00-1A-2B-3C-4D-5E" */
    char ipAddress[32];       /* out: first IPv4 address, dotted */
    char subnetMask[32];      /* out: its mask, dotted */
    char gateway[32];         /* out: first gateway, dotted */
    char typeLabel[128];      /* out: GBK label of the adapter type */
} AdapterRecord;

/* One physical drive, chosen by its drive number. */
typedef struct DiskRecord {
    int32_t driveNumber; /* in */
    char model[32];      /* out: model number, blanks removed */
    char serial[32];     /* out: serial number, blanks removed */
} DiskRecord;

/* Processor 0 as the system describes it. */
typedef struct ProcessorBuffer {
    char name[128];       /* out: at most the first 50 bytes are written */
    char identifier[128]; /* out */
    char vendor[256];     /* out */
    char summary[32];     /* out: clock rate and core count, GBK label */
} ProcessorBuffer;

/* Physical memory in KiB, as decimal text. */
typedef struct MemoryBuffer {
    char total[32];     /* out */
    char available[32]; /* out */
    char used[32];      /* out */
} MemoryBuffer;

KELVORAN_STATIC_ASSERT(sizeof(AdapterRecord) == 772, "AdapterRecord is 772 bytes");
KELVORAN_STATIC_ASSERT(offsetof(AdapterRecord, position) == 0, "position at 0");
KELVORAN_STATIC_ASSERT(offsetof(AdapterRecord, name) == 4, "name at 4");
KELVORAN_STATIC_ASSERT(offsetof(AdapterRecord, description) == 260, "description at 260");
KELVORAN_STATIC_ASSERT(offsetof(AdapterRecord, hardwareAddress) == 516, "address at 516");
KELVORAN_STATIC_ASSERT(offsetof(AdapterRecord, ipAddress) == 548, "IPv4 address at 548");
KELVORAN_STATIC_ASSERT(offsetof(AdapterRecord, subnetMask) == 580, "mask at 580");
KELVORAN_STATIC_ASSERT(offsetof(AdapterRecord, gateway) == 612, "gateway at 612");
KELVORAN_STATIC_ASSERT(offsetof(AdapterRecord, typeLabel) == 644, "type label at 644");

KELVORAN_STATIC_ASSERT(sizeof(DiskRecord) == 68, "DiskRecord is 68 bytes");
KELVORAN_STATIC_ASSERT(offsetof(DiskRecord, driveNumber) == 0, "drive number at 0");
KELVORAN_STATIC_ASSERT(offsetof(DiskRecord, model) == 4, "model at 4");
KELVORAN_STATIC_ASSERT(offsetof(DiskRecord, serial) == 36, "serial at 36");

KELVORAN_STATIC_ASSERT(sizeof(ProcessorBuffer) == 544, "ProcessorBuffer is 544 bytes");
KELVORAN_STATIC_ASSERT(offsetof(ProcessorBuffer, name) == 0, "name at 0");
KELVORAN_STATIC_ASSERT(offsetof(ProcessorBuffer, identifier) == 128, "identifier at 128");
KELVORAN_STATIC_ASSERT(offsetof(ProcessorBuffer, vendor) == 256, "vendor at 256");
KELVORAN_STATIC_ASSERT(offsetof(ProcessorBuffer, summary) == 512, "summary at 512");

KELVORAN_STATIC_ASSERT(sizeof(MemoryBuffer) == 96, "MemoryBuffer is 96 bytes");
KELVORAN_STATIC_ASSERT(offsetof(MemoryBuffer, total) == 0, "total at 0");
KELVORAN_STATIC_ASSERT(offsetof(MemoryBuffer, available) == 32, "available at 32");
KELVORAN_STATIC_ASSERT(offsetof(MemoryBuffer, used) == 64, "used at 64");

#ifdef __cplusplus
extern "C" {
#endif

void KELVORAN_CALL GetAdapterInfo(AdapterRecord* record);
int32_t KELVORAN_CALL GetAdapterNum(void);
void KELVORAN_CALL GetCPUInfo(ProcessorBuffer* buffer);
void KELVORAN_CALL GetHardDiskInfo(DiskRecord* record);
int32_t KELVORAN_CALL GetHardDiskNum(void);
void KELVORAN_CALL GetMemoryInfo(MemoryBuffer* buffer);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#if KELVORAN_STRING_EXPORTS
/* A class returned from a C-linkage function is deliberate here: the three
 * names stay undecorated, and only a C++ host of the same toolchain calls
 * them. */
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" {
std::string KELVORAN_CALL GetCurUserName(void);
std::string KELVORAN_CALL GetHostName(void);
std::string KELVORAN_CALL GetIP(void);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#else
#define KELVORAN_STRING_ABI_REFUSAL                                                              \
    "GetHostName, GetCurUserName and GetIP return the std::string of libstdc++ with "            \
    "_GLIBCXX_USE_CXX11_ABI=1 (on Windows with the msvcrt heap); this host's std::string is "    \
    "another type, so a call would corrupt memory. Build the host with libstdc++ and its C++11 " \
    "string ABI, or use only the six C exports."
template <typename Unused = void>
std::string GetCurUserName() {
    static_assert(sizeof(Unused*) == 0, KELVORAN_STRING_ABI_REFUSAL);
    return std::string();
}
template <typename Unused = void>
std::string GetHostName() {
    static_assert(sizeof(Unused*) == 0, KELVORAN_STRING_ABI_REFUSAL);
    return std::string();
}
template <typename Unused = void>
std::string GetIP() {
    static_assert(sizeof(Unused*) == 0, KELVORAN_STRING_ABI_REFUSAL);
    return std::string();
}
#endif
#endif

/* Function pointer types for hosts that load the library at run time. */
typedef void(KELVORAN_CALL* KelvoranGetAdapterInfoFn)(AdapterRecord*);
typedef int32_t(KELVORAN_CALL* KelvoranGetAdapterNumFn)(void);
typedef void(KELVORAN_CALL* KelvoranGetCPUInfoFn)(ProcessorBuffer*);
typedef void(KELVORAN_CALL* KelvoranGetHardDiskInfoFn)(DiskRecord*);
typedef int32_t(KELVORAN_CALL* KelvoranGetHardDiskNumFn)(void);
typedef void(KELVORAN_CALL* KelvoranGetMemoryInfoFn)(MemoryBuffer*);
#if KELVORAN_STRING_EXPORTS
typedef std::string(KELVORAN_CALL* KelvoranGetStringFn)(void);
#elif defined(__cplusplus)
/* Calling through this pointer type fails to compile: its result is an
 * incomplete type whose name gives the reason (see KELVORAN_STRING_EXPORTS). */
struct KelvoranStringExportsNeedLibstdcxxWithCxx11StringAbi;
typedef KelvoranStringExportsNeedLibstdcxxWithCxx11StringAbi(KELVORAN_CALL* KelvoranGetStringFn)(void);
#endif

#endif /* KELVORAN_KELVORAN_H */
