// Runs inside the test guest: reads every drive, or every adapter, through
// the library's exports and reports what it found on the console, one fact
// a line, each line starting with "KV:<round>" so the log can be searched
// for it among the kernel's messages. The guest runs it once a round of
// drives, the round's name as its one argument, and once with "adapters"
// after its network adapters came up.
#include <dirent.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "drives/operations.h"
#include "host_system.h"
#include "kelvoran/kelvoran.h"
#include "network/adapters.h"

namespace {

using kelvoran::DWORD;
using kelvoran::GETVERSIONINPARAMS;
using kelvoran::HANDLE;
using kelvoran::SENDCMDINPARAMS;

// What a field holds when the call left it alone.
constexpr char kUntouched[] = "-";
constexpr uid_t kNobody = 65534;
// A node its owner may write and everyone may read.
constexpr mode_t kReadableByAll = 0644;
// Drive numbers asked for past the ones the kernel has, to show an absent
// drive leaves the record alone.
constexpr std::int32_t kPastTheLast = 1;
constexpr char kAdapterRound[] = "adapters";

const char* g_round = "";

std::string DiskText(std::int32_t number) {
    DiskRecord record{};
    record.driveNumber = number;
    std::memcpy(record.model, kUntouched, sizeof(kUntouched));
    std::memcpy(record.serial, kUntouched, sizeof(kUntouched));
    GetHardDiskInfo(&record);
    return std::string("model=[") + record.model + "] serial=[" + record.serial + "]";
}

// IDENTIFY PACKET DEVICE, which a disk refuses: the layer must see the
// refusal in the pass-through's answer rather than hand back a block.
void ReportPacketIdentify(std::int32_t number, HANDLE drive) {
    SENDCMDINPARAMS command{};
    command.cBufferSize = 512;
    command.irDriveRegs.bSectorCountReg = 1;
    command.irDriveRegs.bSectorNumberReg = 1;
    command.irDriveRegs.bDriveHeadReg = 0xA0;
    command.irDriveRegs.bCommandReg = 0xA1;
    std::uint8_t answer[528] = {};
    DWORD returned = 0;
    if (kelvoran::linux_layer::DriveIoControl(drive, kelvoran::SMART_RCV_DRIVE_DATA, &command, sizeof(command) - 1,
                                              answer, sizeof(answer), &returned, nullptr)) {
        std::printf("KV:%s packet-identify %d ok bytes=%u\n", g_round, number, returned);
    } else {
        std::printf("KV:%s packet-identify %d error=%u\n", g_round, number, kelvoran::linux_layer::LastDriveError());
    }
}

// The SMART version query as the layer answers it, with the error code the
// seam cannot carry.
void ReportVersion(std::int32_t number) {
    char path[32];
    std::snprintf(path, sizeof(path), "\\\\.\\PHYSICALDRIVE%d", number);
    const HANDLE drive = kelvoran::linux_layer::CreateDriveFile(path, kelvoran::GENERIC_READ | kelvoran::GENERIC_WRITE,
                                                                kelvoran::FILE_SHARE_READ | kelvoran::FILE_SHARE_WRITE,
                                                                nullptr, kelvoran::OPEN_EXISTING, 0, nullptr);
    if (drive == kelvoran::INVALID_HANDLE_VALUE) {
        std::printf("KV:%s version %d open-error=%u\n", g_round, number, kelvoran::linux_layer::LastDriveError());
        return;
    }
    GETVERSIONINPARAMS version{};
    DWORD returned = 0;
    if (kelvoran::linux_layer::DriveIoControl(drive, kelvoran::SMART_GET_VERSION, nullptr, 0, &version, sizeof(version),
                                              &returned, nullptr)) {
        std::printf("KV:%s version %d map=0x%02x bytes=%u\n", g_round, number, version.bIDEDeviceMap, returned);
    } else {
        std::printf("KV:%s version %d error=%u\n", g_round, number, kelvoran::linux_layer::LastDriveError());
    }
    ReportPacketIdentify(number, drive);
    kelvoran::linux_layer::CloseDriveHandle(drive);
}

// The device node of every disk the kernel lists with a node, whether or
// not the library takes it for a drive.
std::vector<std::string> DiskNodes() {
    std::vector<std::string> nodes;
    DIR* listing = opendir("/sys/block");
    if (listing == nullptr) {
        return nodes;
    }
    while (const dirent* entry = readdir(listing)) {
        std::string node = std::string("/dev/") + entry->d_name;
        struct stat status {};
        if (entry->d_name[0] != '.' && stat(node.c_str(), &status) == 0 && S_ISBLK(status.st_mode)) {
            nodes.push_back(std::move(node));
        }
    }
    closedir(listing);
    return nodes;
}

// Closes of the disks' nodes while it lives: one closed after it was
// opened for writing would make udev rescan that disk.
class CloseWatch {
public:
    explicit CloseWatch(const std::vector<std::string>& nodes) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const std::string& node : nodes) {
            if (inotify_add_watch(fd_, node.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
                std::printf("KV:%s watch-failed %s\n", g_round, node.c_str());
            }
        }
    }
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;
    ~CloseWatch() { close(fd_); }

    void Report() {
        alignas(inotify_event) char events[4096];
        int written = 0;
        int unwritten = 0;
        ssize_t length;
        while ((length = read(fd_, events, sizeof(events))) > 0) {
            for (char* at = events; at < events + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                written += (event->mask & IN_CLOSE_WRITE) != 0;
                unwritten += (event->mask & IN_CLOSE_NOWRITE) != 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        std::printf("KV:%s closed-after-write %d closed-after-read %s\n", g_round, written,
                    unwritten > 0 ? "some" : "none");
    }

private:
    int fd_;
};

// The count and every drive once more from a child that gave up root, as
// an ordinary user would see them, with every disk node readable by all:
// write access is what counts a drive, as on Windows.
void ReportWithoutRoot(const std::vector<std::string>& nodes, std::int32_t last) {
    std::vector<std::pair<std::string, mode_t>> modes;
    for (const std::string& node : nodes) {
        struct stat status {};
        if (stat(node.c_str(), &status) == 0 && chmod(node.c_str(), kReadableByAll) == 0) {
            modes.emplace_back(node, status.st_mode & 07777);
        }
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            std::printf("KV:%s unprivileged failed to drop root\n", g_round);
            _exit(1);
        }
        std::printf("KV:%s unprivileged-count %d\n", g_round, GetHardDiskNum());
        for (std::int32_t number = 0; number <= last; ++number) {
            std::printf("KV:%s unprivileged-disk %d %s\n", g_round, number, DiskText(number).c_str());
        }
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    for (const auto& [node, mode] : modes) {
        chmod(node.c_str(), mode);
    }
}

// The label's bytes in hexadecimal: it is GBK, which the console log does
// not keep as text.
std::string HexBytes(const char* text) {
    std::string hex;
    for (const char* at = text; *at != '\0'; ++at) {
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02X", static_cast<unsigned char>(*at));
        hex += pair;
    }
    return hex;
}

// Every adapter the count gives, in its order, as the record shows it, with
// the type number the label came from.
void ReportAdapters() {
    const std::int32_t count = GetAdapterNum();
    std::printf("KV:%s count %d\n", g_round, count);
    for (std::int32_t position = 0; position < count; ++position) {
        AdapterRecord record{};
        record.position = position;
        GetAdapterInfo(&record);
        // The type number as the Linux layer hands it to the records, which
        // carry only the label made from it.
        const auto facts = kelvoran::linux_layer::ReadAdapter(position);
        const bool typed = facts && facts->type && facts->name == std::string(record.name);
        std::printf("KV:%s adapter %d name=%s type=%s label=%s address=%s\n", g_round, position, record.name,
                    typed ? std::to_string(*facts->type).c_str() : kUntouched, HexBytes(record.typeLabel).c_str(),
                    record.hardwareAddress);
    }
    std::printf("KV:%s done\n", g_round);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ROUND\n", argv[0]);
        return 2;
    }
    g_round = argv[1];
    if (std::strcmp(g_round, kAdapterRound) == 0) {
        ReportAdapters();
        return 0;
    }
    const std::vector<std::string> nodes = DiskNodes();
    // Every disk the kernel has, whether the count reaches it or not.
    const std::int32_t last = static_cast<std::int32_t>(nodes.size()) + kPastTheLast;
    {
        CloseWatch watch(nodes);
        std::printf("KV:%s count %d\n", g_round, GetHardDiskNum());
        for (std::int32_t number = 0; number <= last; ++number) {
            std::printf("KV:%s disk %d %s\n", g_round, number, DiskText(number).c_str());
            ReportVersion(number);
        }
        watch.Report();
    }
    ReportWithoutRoot(nodes, last);
    std::printf("KV:%s done\n", g_round);
    return 0;
}
