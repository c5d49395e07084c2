/* The floors: plain system calls, one buffer each, nothing kept. */
#define _GNU_SOURCE
#include "floors.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/netlink.h>
#include <linux/nvme_ioctl.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <pwd.h>
#include <scsi/sg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
/* After net/if.h, which it then leaves to define the interface structures. */
#include <linux/wireless.h>

/* Gathers adapter, processor, memory, drive and name facts straight from the kernel and the C
   library. Adapter facts come from netlink dumps: a send function writes the request, then
   receive_dump walks the reply and hands its messages to a callback that fills a context struct.
   Links are dumped before addresses and routes, because those messages name a link only by its
   interface index. The drive functions walk /sys/block through each_disk with a visitor, then open
   a disk's node and send it commands. Processor and memory facts are found by text search in /proc
   files. */
enum { kReceiveBytes = 64 * 1024 };

/* Sends a dump request for links, IPv4 addresses or routes, depending on type; the answer is left
   for receive_dump, called with the same sequence. Returns 0 only if the whole request went out. */
static int send_dump(int fd, int type, int family, unsigned sequence) {
    /* The header, the fixed part (ifinfomsg is the largest; its family first,
     * the rest zero) and, for
     * links, the attribute that leaves their statistics out. */
    _Alignas(struct nlmsghdr) char request[NLMSG_SPACE(sizeof(struct ifinfomsg)) + RTA_SPACE(sizeof(unsigned))];
    /* Fields not set below must be zero: with strict checking on, as in floor_adapter_record, the
       kernel rejects dump requests with unexpected values in the header. */
    memset(request, 0, sizeof(request));
    size_t fixed = type == RTM_GETLINK   ? sizeof(struct ifinfomsg)
                   : type == RTM_GETADDR ? sizeof(struct ifaddrmsg)
                                         : sizeof(struct rtmsg);
    /* The length covers only the part in use, not the whole buffer. A link request is 16 + 16 = 32
       bytes and grows to 40 with the filter attribute; an address request is 16 + 8 = 24, a route
       request 16 + 12 = 28. */
    struct nlmsghdr header = {.nlmsg_len = NLMSG_SPACE(fixed),
                              .nlmsg_type = type,
                              .nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP,
                              .nlmsg_seq = sequence};
    /* The family is the first byte of all three fixed structures, so one store serves each of
       them. */
    request[NLMSG_HDRLEN] = (char)family;
    if (type == RTM_GETLINK) {
        struct rtattr mask = {RTA_LENGTH(sizeof(unsigned)), IFLA_EXT_MASK};
        unsigned filter = RTEXT_FILTER_SKIP_STATS;
        memcpy(request + header.nlmsg_len, &mask, sizeof(mask));
        memcpy(request + header.nlmsg_len + RTA_LENGTH(0), &filter, sizeof(filter));
        header.nlmsg_len += RTA_SPACE(sizeof(filter));
    }
    /* The header is copied last because the link branch still changes its length. */
    memcpy(request, &header, sizeof(header));
    struct sockaddr_nl kernel = {.nl_family = AF_NETLINK};
    ssize_t sent = sendto(fd, request, header.nlmsg_len, 0, (struct sockaddr*)&kernel, sizeof(kernel));
    return sent == (ssize_t)header.nlmsg_len ? 0 : -1;
}

/* Receives one dump, calling take(message) for each message of it. */
static int receive_dump(int fd, char* buffer, unsigned sequence, void (*take)(struct nlmsghdr*, void*), void* context) {
    /* A dump may span several datagrams, so reading goes on until the kernel's end message. An
       error or an empty read ends it with -1, and whatever take has already stored stays in the
       context. */
    for (;;) {
        ssize_t got = recv(fd, buffer, kReceiveBytes, 0);
        if (got <= 0) {
            return -1;
        }
        for (struct nlmsghdr* message = (struct nlmsghdr*)buffer; NLMSG_OK(message, (size_t)got);
             message = NLMSG_NEXT(message, got)) {
            /* Leftovers of another request on the same socket are passed over; this is why each
               dump on a socket has its own number (1, 2, 3). */
            if (message->nlmsg_seq != sequence) {
                continue;
            }
            if (message->nlmsg_type == NLMSG_DONE) {
                return 0;
            }
            if (message->nlmsg_type == NLMSG_ERROR) {
                return -1;
            }
            take(message, context);
        }
    }
}

/* State shared by the three callbacks of floor_adapters. The arrays indices and metrics run
   parallel to adapters: slot i of each describes the same link. The count goes on past capacity,
   so it gives the number of links found, not the number stored. */
struct adapter_table {
    struct floor_adapter* adapters;
    int capacity;
    int count;
    int indices[1024];
    /* The metric of the default route kept so far for each slot; ~0u while there is none. */
    unsigned metrics[1024];
};

/* Finds the slot of an interface index by a linear search over the stored links. NULL means the
   link was left out, as loopback is, or did not fit, and the callers then drop the message. */
static struct floor_adapter* adapter_of(struct adapter_table* table, int index) {
    int limit = table->count < table->capacity ? table->count : table->capacity;
    for (int i = 0; i < limit && i < 1024; ++i) {
        if (table->indices[i] == index) {
            return &table->adapters[i];
        }
    }
    return NULL;
}

static void take_link(struct nlmsghdr* message, void* context) {
    struct adapter_table* table = context;
    struct ifinfomsg* info = NLMSG_DATA(message);
    if (message->nlmsg_type != RTM_NEWLINK || info->ifi_type == ARPHRD_LOOPBACK) {
        return;
    }
    /* Counted before the room check, so that floor_adapters can report more links than it could
       store. */
    int slot = table->count++;
    if (slot >= table->capacity || slot >= 1024) {
        return;
    }
    struct floor_adapter* adapter = &table->adapters[slot];
    /* The caller's array may hold an earlier call's values, and take_address reads a zero address
       as not yet set. */
    memset(adapter, 0, sizeof(*adapter));
    table->indices[slot] = info->ifi_index;
    table->metrics[slot] = ~0u;
    int length = IFLA_PAYLOAD(message);
    for (struct rtattr* attribute = IFLA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == IFLA_IFNAME) {
            snprintf(adapter->name, sizeof(adapter->name), "%s", (char*)RTA_DATA(attribute));
        } else if (attribute->rta_type == IFLA_ADDRESS && RTA_PAYLOAD(attribute) >= 6) {
            memcpy(adapter->mac, RTA_DATA(attribute), 6);
        }
    }
}

/* Keeps the first IPv4 address listed for each stored link; a nonzero address marks the link as
   done. Within one message both attributes are accepted, and whichever comes later stays. */
static void take_address(struct nlmsghdr* message, void* context) {
    struct ifaddrmsg* info = NLMSG_DATA(message);
    struct floor_adapter* adapter = adapter_of(context, (int)info->ifa_index);
    if (message->nlmsg_type != RTM_NEWADDR || adapter == NULL || adapter->address != 0) {
        return;
    }
    int length = IFA_PAYLOAD(message);
    for (struct rtattr* attribute = IFA_RTA(info); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == IFA_LOCAL || attribute->rta_type == IFA_ADDRESS) {
            memcpy(&adapter->address, RTA_DATA(attribute), 4);
            adapter->prefix = info->ifa_prefixlen;
        }
    }
}

/* Keeps, for each link, the gateway of the default route with the lowest metric in the main table.
   With routes of metric 600 and then 100 on one link, 600 beats the initial ~0u and 100 then
   replaces it; on equal metrics the earlier route stays. */
static void take_route(struct nlmsghdr* message, void* context) {
    struct adapter_table* table = context;
    struct rtmsg* info = NLMSG_DATA(message);
    if (message->nlmsg_type != RTM_NEWROUTE || info->rtm_dst_len != 0 || info->rtm_table != RT_TABLE_MAIN) {
        return;
    }
    /* These defaults stand when an attribute is absent. Index 0 matches no link, so such a route
       is dropped, and the kernel leaves out the priority attribute when the metric is 0, the most
       preferred value. */
    int index = 0;
    unsigned gateway = 0;
    unsigned metric = 0;
    int length = RTM_PAYLOAD(message);
    for (struct rtattr* attribute = RTM_RTA(info); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_OIF) {
            memcpy(&index, RTA_DATA(attribute), 4);
        } else if (attribute->rta_type == RTA_GATEWAY) {
            memcpy(&gateway, RTA_DATA(attribute), 4);
        } else if (attribute->rta_type == RTA_PRIORITY) {
            memcpy(&metric, RTA_DATA(attribute), 4);
        }
    }
    struct floor_adapter* adapter = adapter_of(table, index);
    /* Subtracting the array's start turns the adapter pointer back into its slot number, which
       also indexes metrics. */
    if (adapter != NULL && metric < table->metrics[adapter - table->adapters]) {
        table->metrics[adapter - table->adapters] = metric;
        adapter->gateway = gateway;
    }
}

/* Fills up to capacity adapters and returns the number of non-loopback links, which may be larger
   than capacity, or -1 when the socket, the memory or one of the dumps fails. */
int floor_adapters(struct floor_adapter* adapters, int capacity) {
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) {
        return -1;
    }
    char* buffer = malloc(kReceiveBytes);
    struct adapter_table* table = malloc(sizeof(*table));
    int result = -1;
    if (buffer == NULL || table == NULL) {
        goto done;
    }
    table->adapters = adapters;
    table->capacity = capacity;
    table->count = 0;
    /* The order is fixed: take_link records the indices that take_address and take_route look up.
       The short circuit also keeps a new request from going out before the previous dump has been
       read to its end. */
    if (send_dump(fd, RTM_GETLINK, AF_UNSPEC, 1) != 0 || receive_dump(fd, buffer, 1, take_link, table) != 0 ||
        send_dump(fd, RTM_GETADDR, AF_INET, 2) != 0 || receive_dump(fd, buffer, 2, take_address, table) != 0 ||
        send_dump(fd, RTM_GETROUTE, AF_INET, 3) != 0 || receive_dump(fd, buffer, 3, take_route, table) != 0) {
        goto done;
    }
    int listed = table->count < capacity ? table->count : capacity;
    for (int i = 0; i < listed; ++i) {
        struct ifreq request;
        memset(&request, 0, sizeof(request));
        memcpy(request.ifr_name, adapters[i].name, sizeof(request.ifr_name));
        struct ethtool_drvinfo driver = {.cmd = ETHTOOL_GDRVINFO};
        request.ifr_data = (char*)&driver;
        /* The interface requests go through the netlink socket already open. A link whose driver
           gives no answer keeps the empty name set in take_link. */
        if (ioctl(fd, SIOCETHTOOL, &request) == 0) {
            memcpy(adapters[i].driver, driver.driver, sizeof(adapters[i].driver));
        }
        struct iwreq wireless;
        memset(&wireless, 0, sizeof(wireless));
        memcpy(wireless.ifr_name, adapters[i].name, sizeof(wireless.ifr_name));
        /* Only wireless interfaces answer this request, so its success is the whole test and the
           returned name is not used. */
        adapters[i].wireless = ioctl(fd, SIOCGIWNAME, &wireless) == 0;
    }
    result = table->count;
done:
    /* Reached on success and failure alike; free accepts the NULL of an allocation that failed. */
    free(table);
    free(buffer);
    close(fd);
    return result;
}

/* The rule for which links count, shared by count_link and pick_link, so that the positions
   floor_adapter_record accepts run from 0 to floor_link_count's result minus 1 while the links
   stay the same. */
static int is_listed(const struct ifinfomsg* info) {
    return info->ifi_index > 0 && info->ifi_type != ARPHRD_LOOPBACK && (info->ifi_flags & IFF_LOOPBACK) == 0;
}

static void count_link(struct nlmsghdr* message, void* context) {
    if (message->nlmsg_type == RTM_NEWLINK && is_listed(NLMSG_DATA(message))) {
        ++*(int*)context;
    }
}

/* Needs only the link dump, with no addresses, routes or interface requests. Returns -1 on
   failure, so that 0 means there are no links besides loopback. */
int floor_link_count(void) {
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) {
        return -1;
    }
    char* buffer = malloc(kReceiveBytes);
    int count = 0;
    int result = buffer != NULL && send_dump(fd, RTM_GETLINK, AF_UNSPEC, 1) == 0 &&
                         receive_dump(fd, buffer, 1, count_link, &count) == 0
                     ? count
                     : -1;
    free(buffer);
    close(fd);
    return result;
}

/* The context for reading one adapter: pick_link finds the link by position, then first_address
   and default_gateway fill in the same adapter. */
struct link_pick {
    int wanted;
    int seen;
    /* Stays 0 until the wanted position is reached; real interface indices are positive, so 0
       afterwards means no such link. */
    int index;
    unsigned type;
    unsigned metric;
    struct floor_adapter* adapter;
};

static void pick_link(struct nlmsghdr* message, void* context) {
    struct link_pick* pick = context;
    struct ifinfomsg* info = NLMSG_DATA(message);
    /* The increment sits last in the condition, so only listed links advance the position. For
       wanted 2, the first two listed links see 0 and 1 and are skipped, the third sees 2 and is
       taken, and later ones see 3 and up. The rest of the dump is still read, which leaves the
       socket ready for the next request. */
    if (message->nlmsg_type != RTM_NEWLINK || !is_listed(info) || pick->seen++ != pick->wanted) {
        return;
    }
    pick->index = info->ifi_index;
    pick->type = info->ifi_type;
    int length = IFLA_PAYLOAD(message);
    for (struct rtattr* attribute = IFLA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == IFLA_IFNAME) {
            snprintf(pick->adapter->name, sizeof(pick->adapter->name), "%s", (char*)RTA_DATA(attribute));
        } else if (attribute->rta_type == IFLA_ADDRESS && RTA_PAYLOAD(attribute) == 6) {
            memcpy(pick->adapter->mac, RTA_DATA(attribute), 6);
        }
    }
}

/* Does not compare interface indices: it relies on send_filtered_dump having asked for the picked
   link alone. The first address listed is kept, as in take_address. */
static void first_address(struct nlmsghdr* message, void* context) {
    struct link_pick* pick = context;
    struct ifaddrmsg* info = NLMSG_DATA(message);
    if (message->nlmsg_type != RTM_NEWADDR || pick->adapter->address != 0) {
        return;
    }
    int length = IFA_PAYLOAD(message);
    for (struct rtattr* attribute = IFA_RTA(info); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == IFA_LOCAL || attribute->rta_type == IFA_ADDRESS) {
            memcpy(&pick->adapter->address, RTA_DATA(attribute), 4);
            pick->adapter->prefix = info->ifa_prefixlen;
        }
    }
}

/* Chooses the lowest metric as take_route does, but checks neither table nor interface, since the
   request already names both. */
static void default_gateway(struct nlmsghdr* message, void* context) {
    struct link_pick* pick = context;
    struct rtmsg* info = NLMSG_DATA(message);
    if (message->nlmsg_type != RTM_NEWROUTE || info->rtm_dst_len != 0) {
        return;
    }
    unsigned gateway = 0;
    unsigned metric = 0;
    int length = RTM_PAYLOAD(message);
    for (struct rtattr* attribute = RTM_RTA(info); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_GATEWAY) {
            memcpy(&gateway, RTA_DATA(attribute), 4);
        } else if (attribute->rta_type == RTA_PRIORITY) {
            memcpy(&metric, RTA_DATA(attribute), 4);
        }
    }
    if (metric < pick->metric) {
        pick->metric = metric;
        pick->adapter->gateway = gateway;
    }
}

/* An address or route dump request that the kernel filters to one link. */
static int send_filtered_dump(int fd, int type, int index, unsigned sequence) {
    _Alignas(struct nlmsghdr) char request[NLMSG_SPACE(sizeof(struct rtmsg)) + RTA_SPACE(sizeof(unsigned))];
    memset(request, 0, sizeof(request));
    /* The length is filled in by the branch for each type: 16 + 8 = 24 bytes for addresses, where
       the index is a field of the fixed part, and 16 + 12 + 8 = 36 for routes, where it travels as
       an attribute. */
    struct nlmsghdr header = {.nlmsg_type = type, .nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP, .nlmsg_seq = sequence};
    if (type == RTM_GETADDR) {
        struct ifaddrmsg fixed = {.ifa_family = AF_INET, .ifa_index = (unsigned)index};
        memcpy(request + NLMSG_HDRLEN, &fixed, sizeof(fixed));
        header.nlmsg_len = NLMSG_SPACE(sizeof(fixed));
    } else {
        struct rtmsg fixed = {.rtm_family = AF_INET, .rtm_table = RT_TABLE_MAIN, .rtm_type = RTN_UNICAST};
        memcpy(request + NLMSG_HDRLEN, &fixed, sizeof(fixed));
        struct rtattr oif = {RTA_LENGTH(sizeof(unsigned)), RTA_OIF};
        memcpy(request + NLMSG_SPACE(sizeof(fixed)), &oif, sizeof(oif));
        memcpy(request + NLMSG_SPACE(sizeof(fixed)) + RTA_LENGTH(0), &index, sizeof(index));
        header.nlmsg_len = NLMSG_SPACE(sizeof(fixed)) + RTA_SPACE(sizeof(unsigned));
    }
    memcpy(request, &header, sizeof(header));
    struct sockaddr_nl kernel = {.nl_family = AF_NETLINK};
    ssize_t sent = sendto(fd, request, header.nlmsg_len, 0, (struct sockaddr*)&kernel, sizeof(kernel));
    return sent == (ssize_t)header.nlmsg_len ? 0 : -1;
}

/* Reads one link by its zero-based position. Returns -1 when the position is negative or past the
   last link, or when a dump fails; the adapter may then be partly filled. Only the link dump
   covers all links, so its cost grows with their number, while the two later dumps ask for one
   link. */
int floor_adapter_record(int position, struct floor_adapter* adapter) {
    memset(adapter, 0, sizeof(*adapter));
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) {
        return -1;
    }
    int on = 1;
    /* Strict checking makes the kernel apply the index in the address and route requests as a
       filter. It must be set before they are sent, since their callbacks do not check which link a
       message belongs to. */
    setsockopt(fd, SOL_NETLINK, NETLINK_GET_STRICT_CHK, &on, sizeof(on));
    char* buffer = malloc(kReceiveBytes);
    struct link_pick pick = {.wanted = position, .metric = ~0u, .adapter = adapter};
    int result = -1;
    if (buffer == NULL || send_dump(fd, RTM_GETLINK, AF_UNSPEC, 1) != 0 ||
        receive_dump(fd, buffer, 1, pick_link, &pick) != 0 || pick.index == 0) {
        goto done;
    }
    struct ifreq request;
    memset(&request, 0, sizeof(request));
    memcpy(request.ifr_name, adapter->name, sizeof(request.ifr_name));
    struct ethtool_drvinfo driver = {.cmd = ETHTOOL_GDRVINFO};
    request.ifr_data = (char*)&driver;
    if (ioctl(fd, SIOCETHTOOL, &request) == 0) {
        memcpy(adapter->driver, driver.driver, sizeof(adapter->driver));
    }
    /* Links of other hardware types skip the wireless request and keep the zero from the memset
       above. */
    if (pick.type == ARPHRD_ETHER) {
        struct iwreq wireless;
        memset(&wireless, 0, sizeof(wireless));
        memcpy(wireless.ifr_name, adapter->name, sizeof(wireless.ifr_name));
        adapter->wireless = ioctl(fd, SIOCGIWNAME, &wireless) == 0;
    }
    if (send_filtered_dump(fd, RTM_GETADDR, pick.index, 2) != 0 ||
        receive_dump(fd, buffer, 2, first_address, &pick) != 0 ||
        send_filtered_dump(fd, RTM_GETROUTE, pick.index, 3) != 0 ||
        receive_dump(fd, buffer, 3, default_gateway, &pick) != 0) {
        goto done;
    }
    result = 0;
done:
    free(buffer);
    close(fd);
    return result;
}

/* Copies the value of the first line holding key: the text after the colon and one optional space,
   up to the line's end, cut to fit out. For "stepping\t: 7" it gives "7". Without the key, out is
   left untouched, so callers clear it beforehand. */
static void copy_value(const char* text, const char* key, char* out, size_t size) {
    const char* line = strstr(text, key);
    if (line == NULL || (line = strchr(line, ':')) == NULL) {
        return;
    }
    line += line[1] == ' ' ? 2 : 1;
    size_t length = strcspn(line, "\n");
    snprintf(out, size, "%.*s", (int)length, line);
}

/* One read of the file's first size - 1 bytes, terminated: the length, or -1
   when it does not open or reads nothing. */
static ssize_t read_text_file(const char* path, char* text, size_t size) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    ssize_t got = fd >= 0 ? read(fd, text, size - 1) : -1;
    if (fd >= 0) {
        close(fd);
    }
    /* Terminated on failure too: floor_processor ignores the result and then simply searches an
       empty string. */
    text[got > 0 ? got : 0] = '\0';
    return got > 0 ? got : -1;
}

/* Reads a file holding one decimal number. -1 stands for a file that cannot be read; strtol stops
   at the newline after the digits. */
static long read_number_file(const char* path) {
    char text[32];
    return read_text_file(path, text, sizeof(text)) < 0 ? -1 : strtol(text, NULL, 10);
}

void floor_processor(struct floor_processor* processor) {
    /* Only the first 1024 bytes are read, which keeps the cost from growing with the number of
       processors; a value further on stays empty. */
    char text[1025];
    memset(processor, 0, sizeof(*processor));
    read_text_file("/proc/cpuinfo", text, sizeof(text));
    copy_value(text, "model name", processor->name, sizeof(processor->name));
    copy_value(text, "vendor_id", processor->vendor, sizeof(processor->vendor));
    copy_value(text, "cpu family", processor->family, sizeof(processor->family));
    /* The tab keeps this key from matching the "model name" line. */
    copy_value(text, "model\t", processor->model, sizeof(processor->model));
    copy_value(text, "stepping", processor->stepping, sizeof(processor->stepping));
    /* The spaces on both sides make it match the flag as a whole word, not as a part of a longer
       one. */
    processor->wide = strstr(text, " lm ") != NULL;
    /* The base frequency comes first, then the maximum, then the "cpu MHz" line; a missing file
       gives -1 and moves on to the next source. */
    long kilohertz = read_number_file("/sys/devices/system/cpu/cpu0/cpufreq/base_frequency");
    if (kilohertz <= 0) {
        kilohertz = read_number_file("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    }
    if (kilohertz > 0) {
        /* Adding half a unit rounds to the nearest megahertz: 2599500 kHz becomes 2600000 / 1000 =
           2600, where plain division would give 2599. */
        processor->megahertz = (unsigned)((kilohertz + 500) / 1000);
    } else {
        char megahertz[32] = "";
        copy_value(text, "cpu MHz", megahertz, sizeof(megahertz));
        /* With no such line the text is empty, strtod gives 0, and 0.5 truncates to 0, which
           therefore means unknown. */
        processor->megahertz = (unsigned)(strtod(megahertz, NULL) + 0.5);
    }
    processor->processors = sysconf(_SC_NPROCESSORS_ONLN);
}

/* Both results are in the file's own unit, kB. The offsets 9 and 13 are the lengths of the two
   labels, and strtoull skips the padding after them. A missing line gives 0 while the call still
   succeeds; -1 means the file could not be read, and the outputs are then not written. */
int floor_memory(unsigned long long* total, unsigned long long* available) {
    char text[8192];
    if (read_text_file("/proc/meminfo", text, sizeof(text)) < 0) {
        return -1;
    }
    const char* line = strstr(text, "MemTotal:");
    *total = line != NULL ? strtoull(line + 9, NULL, 10) : 0;
    line = strstr(text, "MemAvailable:");
    *available = line != NULL ? strtoull(line + 13, NULL, 10) : 0;
    return 0;
}

/* Whether the disk's `hidden` attribute reads 1: the per-controller paths
 * of a multipath NVMe namespace, which are no drives. */
static int is_hidden(int directory, const char* name) {
    char path[300];
    char value[8] = "";
    snprintf(path, sizeof(path), "%s/hidden", name);
    int fd = openat(directory, path, O_RDONLY | O_CLOEXEC);
    /* A disk without the attribute counts as visible. */
    if (fd < 0) {
        return 0;
    }
    ssize_t got = read(fd, value, sizeof(value));
    close(fd);
    return got > 0 && value[0] == '1';
}

/* Lists /sys/block; calls visit(name) for each disk that is not virtual,
 * not optical and not hidden, in the listing's order, until it returns
 * nonzero. */
static int each_disk(int (*visit)(const char*, void*), void* context) {
    DIR* listing = opendir("/sys/block");
    if (listing == NULL) {
        return 0;
    }
    struct dirent* entry;
    int stopped = 0;
    while (!stopped && (entry = readdir(listing)) != NULL) {
        char target[4096];
        if (entry->d_name[0] == '.') {
            continue;
        }
        /* Entries here are links into the device tree, and the target shows the kind of disk:
           ../devices/virtual/block/loop0 is virtual. readlinkat does not terminate its result,
           hence the byte held back and the terminator written next. */
        ssize_t length = readlinkat(dirfd(listing), entry->d_name, target, sizeof(target) - 1);
        target[length > 0 ? length : 0] = '\0';
        if (strstr(target, "/devices/virtual/") == NULL && strncmp(entry->d_name, "sr", 2) != 0 &&
            !is_hidden(dirfd(listing), entry->d_name)) {
            stopped = visit(entry->d_name, context);
        }
    }
    closedir(listing);
    return stopped;
}

/* Returns a descriptor the caller must close, or -1. The node must be writable for the effective
   user although it is opened read-only, and it must be a block device. */
static int open_disk(const char* name) {
    char node[300];
    snprintf(node, sizeof(node), "/dev/%s", name);
    if (faccessat(AT_FDCWD, node, W_OK, AT_EACCESS) != 0) {
        return -1;
    }
    int fd = open(node, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISBLK(status.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

/* Returns 0 whatever happens, so that one disk that cannot be opened does not end the listing. */
static int count_opened(const char* name, void* context) {
    int fd = open_disk(name);
    if (fd >= 0) {
        ++*(int*)context;
        close(fd);
    }
    return 0;
}

/* Counts only disks that open_disk accepts, so the result depends on the caller's rights as well
   as on the hardware. */
int floor_disk_count(void) {
    int count = 0;
    each_disk(count_opened, &count);
    return count;
}

/* The kernel's naming order, which numbers the drives: the letters that
 * follow "sd", "vd" and "xvd" count like a number (sdz before sdaa), and
 * runs of digits elsewhere compare as numbers (nvme0n2 before nvme0n10). */
static size_t letter_prefix(const char* name) {
    static const char* const prefixes[] = {"sd", "vd", "xvd"};
    for (size_t i = 0; i < sizeof(prefixes) / sizeof(prefixes[0]); ++i) {
        size_t length = strlen(prefixes[i]);
        /* The rest of the name must be nonempty and all letters: "sdaa" gives 2, while "sda1" and
           "sd" give 0 and are left to the plain comparison. */
        if (strncmp(name, prefixes[i], length) == 0 && name[length] != '\0' &&
            strspn(name + length, "abcdefghijklmnopqrstuvwxyz") == strlen(name + length)) {
            return length;
        }
    }
    return 0;
}

static int kernel_name_before(const char* a, const char* b) {
    size_t prefix_a = letter_prefix(a);
    size_t prefix_b = letter_prefix(b);
    /* With the same prefix, the shorter name comes first: sdz has 3 characters and sdaa 4. Names
       of equal length fall through to strverscmp, which orders letters alphabetically and runs of
       digits by value. */
    if (prefix_a != 0 && prefix_a == prefix_b && strncmp(a, b, prefix_a) == 0 && strlen(a) != strlen(b)) {
        return strlen(a) < strlen(b);
    }
    return strverscmp(a, b) < 0;
}

/* The drive `number` of the listing: the whole listing is read, since the
 * drives are numbered in name order, not in the order they are listed. */
struct drive_choice {
    int number;
    int kept;
    /* Room for 32 names of up to 31 characters; keep_name ignores further ones. */
    char names[32][32];
};

static int keep_name(const char* name, void* context) {
    struct drive_choice* choice = context;
    if (choice->kept < 32) {
        snprintf(choice->names[choice->kept++], sizeof(choice->names[0]), "%s", name);
    }
    return 0;
}

/* Returns a pointer into choice, so the name lives only as long as choice does, or NULL for a
   number outside the names kept. The names are reordered in place. */
static const char* chosen_drive(struct drive_choice* choice) {
    if (choice->number < 0 || choice->number >= choice->kept) {
        return NULL;
    }
    /* The number-th smallest name: a selection, which a handful of names
     * makes cheaper than a sort. */
    for (int i = 0; i <= choice->number; ++i) {
        int smallest = i;
        for (int j = i + 1; j < choice->kept; ++j) {
            if (kernel_name_before(choice->names[j], choice->names[smallest])) {
                smallest = j;
            }
        }
        char held[32];
        memcpy(held, choice->names[i], sizeof(held));
        memcpy(choice->names[i], choice->names[smallest], sizeof(held));
        memcpy(choice->names[smallest], held, sizeof(held));
    }
    return choice->names[choice->number];
}

/* Returns 1 when the drive answers, and 0 when the number has no drive, its node does not open or
   both requests fail. */
int floor_disk_identify(int number) {
    struct drive_choice choice = {.number = number, .kept = 0};
    each_disk(keep_name, &choice);
    const char* name = chosen_drive(&choice);
    int fd = name != NULL ? open_disk(name) : -1;
    if (fd < 0) {
        return 0;
    }
    unsigned char data[512];
    unsigned char cdb[16] = {0x85, 4 << 1, 0x0E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0};
    unsigned char sense[32];
    sg_io_hdr_t request = {.interface_id = 'S',
                           .dxfer_direction = SG_DXFER_FROM_DEV,
                           .cmd_len = sizeof(cdb),
                           .mx_sb_len = sizeof(sense),
                           .dxfer_len = sizeof(data),
                           .dxferp = data,
                           .cmdp = cdb,
                           .sbp = sense,
                           .timeout = 10000};
    /* An NVMe node answers the first request with its namespace number, which is above 0, and the
       second is then not sent. Other disks refuse the first and get the command block. */
    int answered = ioctl(fd, NVME_IOCTL_ID) > 0 || ioctl(fd, SG_IO, &request) == 0;
    close(fd);
    return answered;
}

/* The drive floors inside the test guest, where drives open: the listing
 * that maps a drive number to its disk, then the disk's node opened as the
 * count opens it and the one exchange its identity needs. */

static int list_only(const char* name, void* context) {
    (void)name;
    (void)context;
    return 0;
}

void floor_disk_listing(void) { each_disk(list_only, NULL); }

/* Sends one command that reads up to length bytes into data, with a timeout of ten seconds. */
static int scsi_command(int fd, const unsigned char* cdb, unsigned cdb_length, unsigned char* data, unsigned length) {
    unsigned char sense[32];
    sg_io_hdr_t request = {.interface_id = 'S',
                           .dxfer_direction = SG_DXFER_FROM_DEV,
                           .cmd_len = (unsigned char)cdb_length,
                           .mx_sb_len = sizeof(sense),
                           .dxfer_len = length,
                           .dxferp = data,
                           .cmdp = (unsigned char*)cdb,
                           .sbp = sense,
                           .timeout = 10000};
    /* The ioctl's own success only says that the command was carried through; the info bits tell
       whether the drive completed it without an error or sense data. */
    return ioctl(fd, SG_IO, &request) == 0 && (request.info & SG_INFO_OK_MASK) == SG_INFO_OK;
}

static int ata_identify(int fd) {
    unsigned char data[512];
    const unsigned char cdb[16] = {0x85, 4 << 1, 0x0E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0};
    return scsi_command(fd, cdb, sizeof(cdb), data, sizeof(data));
}

/* Takes two exchanges, the second only if the first succeeds. Each length must fit the command's
   single length byte, which is why the serial buffer stops at 255. */
static int scsi_identify(int fd) {
    unsigned char inquiry[36];
    unsigned char serial[255];
    const unsigned char standard[6] = {0x12, 0, 0, 0, sizeof(inquiry), 0};
    const unsigned char serial_page[6] = {0x12, 1, 0x80, 0, sizeof(serial), 0};
    return scsi_command(fd, standard, sizeof(standard), inquiry, sizeof(inquiry)) &&
           scsi_command(fd, serial_page, sizeof(serial_page), serial, sizeof(serial));
}

static int nvme_identify(int fd) {
    unsigned char controller[4096];
    struct nvme_admin_cmd command = {.opcode = 0x06, /* Identify */
                                     .addr = (unsigned long long)(uintptr_t)controller,
                                     .data_len = sizeof(controller),
                                     .cdw10 = 1 /* the controller's data structure */};
    /* Zero is the only success: a positive result is the controller's status code, and -1 means
       the request itself failed. */
    return ioctl(fd, NVME_IOCTL_ADMIN_CMD, &command) == 0;
}

/* The listing's result is not used, as the name is already given; it runs so that its cost is part
   of the measured time. Returns 0 when the disk does not open. */
static int exchange_with(const char* name, int (*exchange)(int)) {
    floor_disk_listing();
    int fd = open_disk(name);
    if (fd < 0) {
        return 0;
    }
    int answered = exchange(fd);
    close(fd);
    return answered;
}

int floor_ata_identify(const char* name) { return exchange_with(name, ata_identify); }
int floor_scsi_identify(const char* name) { return exchange_with(name, scsi_identify); }
int floor_nvme_identify(const char* name) { return exchange_with(name, nvme_identify); }

int floor_host_name(char* name, unsigned size) { return gethostname(name, size); }

/* Looks up the effective user, not the real one. The entry's strings lie in the local buffer, so
   the name is copied out before returning. */
int floor_user_name(char* name, unsigned size) {
    char buffer[1024];
    struct passwd entry;
    struct passwd* found = NULL;
    /* A user without an entry is reported by a zero result with found left NULL, so both must be
       checked. */
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &found) != 0 || found == NULL) {
        return -1;
    }
    snprintf(name, size, "%s", found->pw_name);
    return 0;
}

/* Resolves the machine's own name and returns the first IPv4 address in network byte order, or 0
   when either step fails. */
unsigned floor_host_address(void) {
    char name[256];
    if (gethostname(name, sizeof(name)) != 0) {
        return 0;
    }
    /* Asking for AF_INET alone is what makes the cast to sockaddr_in below valid; naming one
       socket type keeps each address from being listed once per type. */
    struct addrinfo hints = {.ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
    struct addrinfo* list = NULL;
    if (getaddrinfo(name, NULL, &hints, &list) != 0) {
        return 0;
    }
    unsigned address = ((struct sockaddr_in*)list->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(list);
    return address;
}
