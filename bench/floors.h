/* The floor of each fact: the bare system calls that give it, written
 * plainly in C with no layer, no seam and no Windows shapes. The benchmarks
 * time them beside the exports, and minimal_inventory.c is them alone as a
 * program. */
#ifndef KELVORAN_BENCH_FLOORS_H
#define KELVORAN_BENCH_FLOORS_H

#ifdef __cplusplus
extern "C" {
#endif

struct floor_adapter {
    char name[16];
    char driver[32];
    unsigned char mac[6];
    unsigned address; /* first IPv4 address, network order */
    unsigned prefix;
    unsigned gateway; /* of the interface's default route of lowest metric */
    int wireless;
};

/* One netlink socket with the link (without statistics), IPv4 address and
 * IPv4 route dumps, then one ethtool driver query and one wireless
 * extensions query per link on that socket. Fills up to `capacity`
 * adapters (loopback left out) and returns how many there are, -1 on
 * failure. */
int floor_adapters(struct floor_adapter* adapters, int capacity);

/* One link dump on a netlink socket, counting the links (loopback left
 * out). Returns the count, -1 on failure. */
int floor_link_count(void);

/* One adapter's facts with the least system work: a socket with strict
 * checking, one link dump to find the listed link at `position` (in the
 * dump's order), its driver query and, for Ethernet, its wireless
 * extensions query, then the IPv4 address dump and the main table's
 * unicast route dump, both filtered to that link by the kernel. Returns 0
 * when the position names a link, -1 otherwise. */
int floor_adapter_record(int position, struct floor_adapter* adapter);

struct floor_processor {
    char name[64];
    char vendor[16];
    char family[8];
    char model[8];
    char stepping[8];
    int wide; /* long mode among the flags read */
    unsigned megahertz;
    long processors;
};

/* One read of the first 1 KiB of /proc/cpuinfo (the kernel formats one
 * record for it), cpu0's cpufreq base frequency and, only when that gives
 * nothing, its maximum, and sysconf. */
void floor_processor(struct floor_processor* processor);

/* One read of /proc/meminfo: MemTotal and MemAvailable in KiB. */
int floor_memory(unsigned long long* total, unsigned long long* available);

/* One listing of /sys/block with a readlink per entry; for each disk that is
 * not virtual, an access check and an open for reading, as the count needs.
 * Returns how many opened. */
int floor_disk_count(void);

/* The same listing, read whole, since drives are numbered in the kernel's
 * naming order rather than the listing's; then drive `number` opened and
 * asked whether it is an NVMe or an ATA drive (one ioctl each). Returns 1
 * when it answered. */
int floor_disk_identify(int number);

/* Inside the test guest, where drives open: the listing of /sys/block the
 * count makes, alone; and the same listing, then the disk `name` ("sdb")
 * opened for reading and asked for its identity with the one exchange it
 * needs: ATA PASS-THROUGH(16) IDENTIFY DEVICE, SCSI INQUIRY and the Unit
 * Serial Number page (0x80), or NVMe Identify Controller. Each returns 1
 * when the drive answered. */
void floor_disk_listing(void);
int floor_ata_identify(const char* name);
int floor_scsi_identify(const char* name);
int floor_nvme_identify(const char* name);

/* gethostname; getpwuid_r of the effective user; getaddrinfo of the host
 * name, the first IPv4 address. */
int floor_host_name(char* name, unsigned size);
int floor_user_name(char* name, unsigned size);
unsigned floor_host_address(void);

#ifdef __cplusplus
}
#endif

#endif
