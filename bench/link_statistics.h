/* Probes of the link statistics the kernel puts in each link message: how
 * much they cost a listing of the links, and which ways of listing the
 * links leave them out. Timed beside the adapter exports at 400 links. */
#ifndef KELVORAN_BENCH_LINK_STATISTICS_H
#define KELVORAN_BENCH_LINK_STATISTICS_H

#ifdef __cplusplus
extern "C" {
#endif

struct probe_result {
    int links;           /* link (or stats) messages received */
    int with_statistics; /* link messages holding IFLA_STATS64 or IFLA_STATS */
    long bytes;          /* bytes received */
};

/* One RTM_GETLINK dump with IFLA_EXT_MASK = ext_mask. With a kind, the
 * socket asks for strict checking and the kernel lists only the links of
 * that kind (IFLA_LINKINFO / IFLA_INFO_KIND). */
int probe_link_dump(unsigned ext_mask, const char* kind, struct probe_result* result);

/* One RTM_GETLINK request (not a dump) for each interface index. */
int probe_link_requests(const int* indices, int count, unsigned ext_mask, struct probe_result* result);

/* One RTM_GETSTATS dump with the filter mask; each link's index goes into
 * indices. */
int probe_stats_dump(unsigned filter_mask, int* indices, int capacity, struct probe_result* result);

/* A listing without link messages: the indices from an RTM_GETSTATS dump
 * that gathers no counters (IFLA_STATS_AF_SPEC), then for each one
 * SIOCGIFNAME, SIOCGIFHWADDR and SIOCGIFFLAGS. */
int probe_ioctl_listing(int* indices, int capacity, struct probe_result* result);

#ifdef __cplusplus
}
#endif

#endif
