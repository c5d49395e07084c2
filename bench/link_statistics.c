/* Probes for what the kernel's link statistics cost the adapter list, and
 * whether any way of listing the links leaves them out. Plain system calls,
 * one netlink socket each, nothing kept. */
#define _GNU_SOURCE
#include "link_statistics.h"

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef NETLINK_GET_STRICT_CHK
/* Headers that lack this option still compile here; whether the running kernel supports it shows
   in open_socket, when setsockopt succeeds or fails. */
#define NETLINK_GET_STRICT_CHK 12
#endif

/* One recv takes one netlink datagram and drops what does not fit, so the receive buffer has to
   hold the largest. A request's header, fixed part and attributes must together fit in
   kRequestBytes, as the builders below do no bounds check. */
enum { kReceiveBytes = 64 * 1024, kRequestBytes = 256 };

/* The bytes are aligned for nlmsghdr because they are written and read through that type. length
   is the part in use, padding included, so the next attribute starts there. */
struct request {
    _Alignas(struct nlmsghdr) char bytes[kRequestBytes];
    size_t length;
};

/* Clearing the whole request keeps padding and unset attribute bytes at zero. With a 16-byte
   ifinfomsg after the 16-byte header, length starts at 32; nlmsg_len stays 0 until send_request,
   since attributes may still follow. */
static void start_request(struct request* request, int type, int flags, const void* fixed, size_t fixed_size) {
    memset(request, 0, sizeof(*request));
    struct nlmsghdr header = {.nlmsg_type = type, .nlmsg_flags = NLM_F_REQUEST | flags, .nlmsg_seq = 1};
    memcpy(request->bytes, &header, sizeof(header));
    memcpy(request->bytes + NLMSG_HDRLEN, fixed, fixed_size);
    request->length = NLMSG_SPACE(fixed_size);
}

/* rta_len holds the unpadded size while length moves by the padded one, which keeps the next
   attribute aligned. A 4-byte mask takes 8 bytes, so a request of 32 grows to 40. A NULL payload
   reserves zeroed room for the caller to fill. */
static struct rtattr* add_attribute(struct request* request, int type, const void* payload, size_t size) {
    struct rtattr* attribute = (struct rtattr*)(request->bytes + request->length);
    attribute->rta_type = type;
    attribute->rta_len = RTA_LENGTH(size);
    if (payload != NULL) {
        memcpy(RTA_DATA(attribute), payload, size);
    }
    request->length += RTA_SPACE(size);
    return attribute;
}

static int send_request(int fd, struct request* request) {
    ((struct nlmsghdr*)request->bytes)->nlmsg_len = (unsigned)request->length;
    /* The port id left at zero addresses the kernel itself. */
    struct sockaddr_nl kernel = {.nl_family = AF_NETLINK};
    return sendto(fd, request->bytes, request->length, 0, (struct sockaddr*)&kernel, sizeof(kernel)) ==
                   (ssize_t)request->length
               ? 0
               : -1;
}

/* Whether a link message holds IFLA_STATS64 or IFLA_STATS. */
static int holds_statistics(struct nlmsghdr* message) {
    struct ifinfomsg* info = NLMSG_DATA(message);
    int length = IFLA_PAYLOAD(message);
    /* RTA_NEXT lowers length as it steps, so RTA_OK ends the walk at the end of this message. */
    for (struct rtattr* attribute = IFLA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == IFLA_STATS64 || attribute->rta_type == IFLA_STATS) {
            return 1;
        }
    }
    return 0;
}

/* Totals of one exchange, which receive only adds to, so callers start from a zeroed one. With
   capacity 0, indices is not written and may be NULL. */
struct answer {
    int messages;
    int with_statistics;
    long bytes;
    int* indices;
    int capacity;
};

/* Receives until NLMSG_DONE (a dump) or one message of the type (a single
 * answer). */
static int receive(int fd, char* buffer, int dump, struct answer* answer) {
    /* A dump may span several datagrams, so reading goes on until a message ends it. */
    for (;;) {
        ssize_t got = recv(fd, buffer, kReceiveBytes, 0);
        if (got <= 0) {
            return -1;
        }
        /* Counted before the walk, because NLMSG_NEXT lowers got to the bytes still unread. */
        answer->bytes += got;
        for (struct nlmsghdr* message = (struct nlmsghdr*)buffer; NLMSG_OK(message, (size_t)got);
             message = NLMSG_NEXT(message, got)) {
            /* The end marker is not counted as a message, though its bytes are in the total. */
            if (message->nlmsg_type == NLMSG_DONE) {
                return 0;
            }
            if (message->nlmsg_type == NLMSG_ERROR) {
                /* An error code of 0 is an acknowledgement and ends the exchange as a success. */
                return ((struct nlmsgerr*)NLMSG_DATA(message))->error == 0 ? 0 : -1;
            }
            if (message->nlmsg_type == RTM_NEWLINK) {
                answer->with_statistics += holds_statistics(message);
            }
            /* messages doubles as the next free slot. Past the capacity, messages are still
               counted but their indices are dropped, so the count can exceed what was stored. */
            if (message->nlmsg_type == RTM_NEWSTATS && answer->messages < answer->capacity) {
                answer->indices[answer->messages] = ((struct if_stats_msg*)NLMSG_DATA(message))->ifindex;
            }
            ++answer->messages;
            if (!dump) {
                return 0;
            }
        }
    }
}

static int open_socket(int strict) {
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd >= 0 && strict) {
        int on = 1;
        /* Strict checking is what makes the kernel honour or refuse a dump's filter attributes
           instead of ignoring them. If it cannot be set, the socket is closed here and the caller
           sees only -1. */
        if (setsockopt(fd, SOL_NETLINK, NETLINK_GET_STRICT_CHK, &on, sizeof(on)) != 0) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

/* A probe's socket and receive buffer. */
struct channel {
    int fd;
    char* buffer;
};

/* 0 when both the socket and the buffer are there; close_channel either way. */
static int open_channel(struct channel* channel, int strict) {
    /* Both fields are set even if the first step fails, so close_channel never reads an unset one. */
    channel->fd = open_socket(strict);
    channel->buffer = malloc(kReceiveBytes);
    return channel->fd >= 0 && channel->buffer != NULL ? 0 : -1;
}

/* Accepts a half-opened channel: free takes NULL, and a negative descriptor is skipped. */
static void close_channel(struct channel* channel) {
    free(channel->buffer);
    if (channel->fd >= 0) {
        close(channel->fd);
    }
}

/* The request sent, and its answer (every part of a dump) received. */
static int exchange(struct channel* channel, struct request* request, int dump, struct answer* answer) {
    return send_request(channel->fd, request) == 0 && receive(channel->fd, channel->buffer, dump, answer) == 0 ? 0 : -1;
}

int probe_link_dump(unsigned ext_mask, const char* kind, struct probe_result* result) {
    memset(result, 0, sizeof(*result));
    struct channel channel;
    int status = -1;
    if (open_channel(&channel, kind != NULL) == 0) {
        struct request request;
        struct ifinfomsg info = {.ifi_family = AF_UNSPEC};
        start_request(&request, RTM_GETLINK, NLM_F_DUMP, &info, sizeof(info));
        add_attribute(&request, IFLA_EXT_MASK, &ext_mask, sizeof(ext_mask));
        if (kind != NULL) {
            /* The kind is an attribute nested in IFLA_LINKINFO, so the outer one is added empty
               and the inner one built by hand in its payload. For "veth", 5 bytes with the
               terminator, the inner length is 9, padded to 12, and the outer length is 16. */
            struct rtattr* linkinfo = add_attribute(&request, IFLA_LINKINFO, NULL, RTA_SPACE(strlen(kind) + 1));
            struct rtattr* name = (struct rtattr*)RTA_DATA(linkinfo);
            name->rta_type = IFLA_INFO_KIND;
            name->rta_len = RTA_LENGTH(strlen(kind) + 1);
            memcpy(RTA_DATA(name), kind, strlen(kind) + 1);
        }
        struct answer answer = {0};
        /* The figures are copied only after a complete dump; a failed one leaves the result
           zeroed. */
        if (exchange(&channel, &request, 1, &answer) == 0) {
            result->links = answer.messages;
            result->with_statistics = answer.with_statistics;
            result->bytes = answer.bytes;
            status = 0;
        }
    }
    close_channel(&channel);
    return status;
}

int probe_link_requests(const int* indices, int count, unsigned ext_mask, struct probe_result* result) {
    memset(result, 0, sizeof(*result));
    struct channel channel;
    int status = open_channel(&channel, 0);
    /* The first failed exchange ends the loop, and the totals gathered until then stay in the
       result. One socket serves all the requests. */
    for (int i = 0; status == 0 && i < count; ++i) {
        struct request request;
        struct ifinfomsg info = {.ifi_family = AF_UNSPEC, .ifi_index = indices[i]};
        start_request(&request, RTM_GETLINK, 0, &info, sizeof(info));
        add_attribute(&request, IFLA_EXT_MASK, &ext_mask, sizeof(ext_mask));
        struct answer answer = {0};
        status = exchange(&channel, &request, 0, &answer);
        result->links += answer.messages;
        result->with_statistics += answer.with_statistics;
        result->bytes += answer.bytes;
    }
    close_channel(&channel);
    return status;
}

int probe_stats_dump(unsigned filter_mask, int* indices, int capacity, struct probe_result* result) {
    memset(result, 0, sizeof(*result));
    struct channel channel;
    int status = -1;
    if (open_channel(&channel, 0) == 0) {
        struct request request;
        struct if_stats_msg info = {.family = AF_UNSPEC, .filter_mask = filter_mask};
        start_request(&request, RTM_GETSTATS, NLM_F_DUMP, &info, sizeof(info));
        struct answer answer = {.indices = indices, .capacity = capacity};
        if (exchange(&channel, &request, 1, &answer) == 0) {
            /* This can be larger than capacity, so a caller must clamp it before walking indices.
               with_statistics stays 0, as only link messages are searched for it. */
            result->links = answer.messages;
            result->bytes = answer.bytes;
            status = 0;
        }
    }
    close_channel(&channel);
    return status;
}

int probe_ioctl_listing(int* indices, int capacity, struct probe_result* result) {
    if (probe_stats_dump(IFLA_STATS_FILTER_BIT(IFLA_STATS_AF_SPEC), indices, capacity, result) != 0) {
        return -1;
    }
    /* These ioctls work on any socket; this one only carries them and sends nothing. */
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    int listed = result->links < capacity ? result->links : capacity;
    int named = 0;
    for (int i = 0; i < listed; ++i) {
        struct ifreq request;
        memset(&request, 0, sizeof(request));
        /* SIOCGIFNAME turns the index into a name in the same struct, and the next two ioctls look
           the link up by that name. Their answers overwrite the index but not the name. A link
           that has gone since the dump is skipped. */
        request.ifr_ifindex = indices[i];
        if (ioctl(fd, SIOCGIFNAME, &request) != 0) {
            continue;
        }
        /* The hardware type is the address's family; the flags tell loopback. */
        if (ioctl(fd, SIOCGIFHWADDR, &request) == 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0) {
            ++named;
        }
    }
    close(fd);
    /* links now counts the links that answered all three ioctls, while bytes still covers the dump
       alone. */
    result->links = named;
    return 0;
}
