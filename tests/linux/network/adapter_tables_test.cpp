// The adapter reading over a scripted kernel: how a dump is taken from its
// datagrams, when it is asked for again, and what each link is asked of
// itself.
#include "network/adapter_tables.h"

#include <gtest/gtest.h>
#include <linux/ethtool.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
// After net/if.h, which it then leaves to define the interface structures.
#include <linux/wireless.h>

#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "netlink_messages.h"

namespace kelvoran::linux_layer {
namespace {

using testing::Bytes;
using testing::Dump;
using testing::Raw;
using testing::Text;

// The sequence number of the request whose dump is being read. Messages numbered kOurs - 1 play
// the late answers to an earlier request.
constexpr std::uint32_t kOurs = 7;

ifinfomsg Link(int index, unsigned short type) {
    ifinfomsg info{};
    info.ifi_index = index;
    info.ifi_type = type;
    info.ifi_flags = IFF_UP;
    return info;
}

// Add returns a reference to the temporary Dump, so the move takes its bytes out before the
// temporary ends with the statement, where a plain return would copy them.
Dump LinkMessage(std::uint32_t sequence, int index, const char* name, std::uint16_t flags = 0) {
    return std::move(Dump(sequence).Add(RTM_NEWLINK, Link(index, ARPHRD_ETHER), {Text(IFLA_IFNAME, name)}, flags));
}

// Puts several messages into one datagram. Each part already ends on a netlink boundary, because
// Dump pads what it appends, so no padding is needed between them.
Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// One dump as the socket would deliver it: the datagrams in order, how the last one must end it,
// and how many links must have been taken by then, also when the dump is interrupted or fails.
struct DatagramCase {
    const char* what;
    std::vector<Bytes> datagrams;
    DumpEnd end;
    std::size_t linksTaken;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const DatagramCase& c, std::ostream* out) { *out << c.what; }

class DumpDatagrams : public ::testing::TestWithParam<DatagramCase> {};

// Every datagram but the last must leave the dump open; the last ends it.
TEST_P(DumpDatagrams, EndTheDumpAsTheKernelMarkedIt) {
    const DatagramCase& c = GetParam();
    // Kept outside the loop because the mark may come in one datagram and the end in a later one.
    // InterruptedInAnEarlierDatagram passes only if the first datagram's flag is still known when
    // the second brings NLMSG_DONE.
    bool interrupted = false;
    std::vector<LinkFacts> links;
    // AppendLinks adds to what is there, so links add up over the datagrams: one from each of two
    // gives the 2 expected by InterruptedInAnEarlierDatagram.
    auto take = [&](MessageBytes run) { AppendLinks(run, links); };
    std::optional<DumpEnd> end;
    for (std::size_t i = 0; i < c.datagrams.size(); ++i) {
        ASSERT_FALSE(end) << "the dump ended before datagram " << i;
        end = TakeDatagram(c.datagrams[i], kOurs, interrupted, take);
    }
    ASSERT_TRUE(end) << "the last datagram did not end the dump";
    EXPECT_EQ(*end, c.end);
    EXPECT_EQ(links.size(), c.linksTaken);
}

// A message with another sequence number must count for nothing: the foreign NLMSG_DONE neither
// ends the dump nor, by its NLM_F_DUMP_INTR, marks it interrupted, and old0 is not taken. An
// interrupted dump still hands over its links, so the caller has to drop them. A failing datagram
// hands over none, not even the link that stood before the error.
INSTANTIATE_TEST_SUITE_P(
    Ends, DumpDatagrams,
    ::testing::Values(
        DatagramCase{"Complete",
                     {Joined({LinkMessage(kOurs, 2, "eth0").bytes(), Dump(kOurs).Done().bytes()})},
                     DumpEnd::Complete,
                     1},
        DatagramCase{"MessagesOfAnotherRequestAreSkipped",
                     {Joined({LinkMessage(kOurs - 1, 9, "old0").bytes(), LinkMessage(kOurs, 2, "eth0").bytes(),
                              Dump(kOurs - 1).Done(NLM_F_DUMP_INTR).bytes(), Dump(kOurs).Done().bytes()})},
                     DumpEnd::Complete,
                     1},
        DatagramCase{"InterruptedOnAMessage",
                     {Joined({LinkMessage(kOurs, 2, "eth0", NLM_F_DUMP_INTR).bytes(), Dump(kOurs).Done().bytes()})},
                     DumpEnd::Interrupted,
                     1},
        DatagramCase{"InterruptedOnlyOnItsEnd",
                     {Joined({LinkMessage(kOurs, 2, "eth0").bytes(), Dump(kOurs).Done(NLM_F_DUMP_INTR).bytes()})},
                     DumpEnd::Interrupted,
                     1},
        DatagramCase{"InterruptedInAnEarlierDatagram",
                     {LinkMessage(kOurs, 2, "eth0", NLM_F_DUMP_INTR).bytes(),
                      Joined({LinkMessage(kOurs, 3, "eth1").bytes(), Dump(kOurs).Done().bytes()})},
                     DumpEnd::Interrupted,
                     2},
        DatagramCase{"AnErrorFails",
                     {Joined({LinkMessage(kOurs, 2, "eth0").bytes(),
                              Dump(kOurs).Add(NLMSG_ERROR, nlmsgerr{-16, {}}).bytes()})},
                     DumpEnd::Failed,
                     0},
        DatagramCase{"AMessageLongerThanItsDatagramFails",
                     {[] {
                         // The message is 44 bytes: 16 of netlink header, 16 of ifinfomsg and 12
                         // for the name attribute (4 of header, "eth0" with its terminator, padded
                         // to 8). Cutting 4 leaves 40 bytes under a header that still says 44.
                         Bytes cut = LinkMessage(kOurs, 2, "eth0").bytes();
                         cut.resize(cut.size() - 4);
                         return cut;
                     }()},
                     DumpEnd::Failed,
                     0}),
    [](const ::testing::TestParamInfo<DatagramCase>& info) { return std::string(info.param.what); });

struct WirelessCase {
    const char* what;
    // The return value of the device request, 0 for an answer and -1 for a refusal.
    int result;
    const char* protocol;
    bool wireless;
};

class WirelessAnswer : public ::testing::TestWithParam<WirelessCase> {};

// Both halves are needed. A refusal decides alone, whatever text the buffer holds, and an answer
// counts only with a protocol in it. "IEEE 802.11b" must pass too, so comparing for equality with
// "IEEE 802.11" would not do.
TEST_P(WirelessAnswer, OnlyADriverThatNamesItsProtocolIsWireless) {
    EXPECT_EQ(IsWirelessAnswer(GetParam().result, GetParam().protocol), GetParam().wireless) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Answers, WirelessAnswer,
                         ::testing::Values(WirelessCase{"cfg80211", 0, "IEEE 802.11", true},
                                           WirelessCase{"an old extensions driver", 0, "IEEE 802.11b", true},
                                           WirelessCase{"a wired driver refuses", -1, "", false},
                                           WirelessCase{"a refusal keeps what was there", -1, "IEEE 802.11", false},
                                           WirelessCase{"success without a protocol", 0, "", false}));

// The kernel as data: each table's dumps in the order they are asked for,
// each dump a list of datagrams; the drivers by link name, and the links
// that have wireless extensions.
class ScriptedKernel final : public RouteSocket {
public:
    std::map<std::uint16_t, std::deque<std::vector<Dump>>> dumps;
    std::map<std::string, std::string> drivers;
    std::set<std::string> wireless;

    // Every request is noted before it is known whether a dump is queued for it, so the tests see
    // the refused ones as well, in the order they were made.
    std::vector<std::uint16_t> requests;
    std::vector<std::string> wirelessAsked;

    bool SendDumpRequest(std::uint16_t type, std::size_t, unsigned char, std::uint32_t sequence) override {
        requests.push_back(type);
        auto& queued = dumps[type];
        // A table with no dump left refuses the request, so a test has to queue one dump for each
        // time it expects the table to be asked for.
        if (queued.empty()) {
            return false;
        }
        for (Dump& datagram : queued.front()) {
            // The scripted dumps are built before the reader has chosen its sequence number, so
            // they get it here. Without that the reader would skip them as answers to another
            // request.
            pending_.push_back(Stamped(datagram.bytes(), sequence));
        }
        queued.pop_front();
        return true;
    }

    long ReceiveDatagram(std::span<std::uint8_t> buffer) override {
        // A datagram larger than the buffer is an error here and stays queued; it is not cut to
        // fit.
        if (pending_.empty() || pending_.front().size() > buffer.size()) {
            return -1;
        }
        // Copied, not referenced, because pop_front destroys the element before its bytes are
        // written out.
        const Bytes datagram = pending_.front();
        pending_.pop_front();
        std::memcpy(buffer.data(), datagram.data(), datagram.size());
        return static_cast<long>(datagram.size());
    }

    // The request decides what the argument points to: an ifreq whose ifr_data leads to an
    // ethtool_drvinfo, or an iwreq. Other requests are refused, as is a link that the script does
    // not list for the request.
    int AskDevice(unsigned long request, void* argument) override {
        if (request == SIOCETHTOOL) {
            auto* asked = static_cast<ifreq*>(argument);
            const auto found = drivers.find(asked->ifr_name);
            if (found == drivers.end()) {
                return -1;
            }
            auto* info = reinterpret_cast<ethtool_drvinfo*>(asked->ifr_data);
            std::snprintf(info->driver, sizeof(info->driver), "%s", found->second.c_str());
            return 0;
        }
        if (request == SIOCGIWNAME) {
            auto* asked = static_cast<iwreq*>(argument);
            // Noted before the answer is decided, so a wired link that refuses is listed too.
            wirelessAsked.emplace_back(asked->ifr_name);
            if (wireless.count(asked->ifr_name) == 0) {
                return -1;
            }
            std::snprintf(asked->u.name, sizeof(asked->u.name), "IEEE 802.11");
            return 0;
        }
        return -1;
    }

private:
    // The datagram's messages, answering the request just sent.
    static Bytes Stamped(Bytes bytes, std::uint32_t sequence) {
        // Steps from message to message by the length in each header, rounded up to the netlink
        // alignment. The header is copied out and back because a byte vector does not hold
        // nlmsghdr objects. A length of 0 would never advance; Dump::Add writes at least the
        // header's own size.
        for (std::size_t at = 0; at + sizeof(nlmsghdr) <= bytes.size();) {
            nlmsghdr header;
            std::memcpy(&header, bytes.data() + at, sizeof(header));
            header.nlmsg_seq = sequence;
            std::memcpy(bytes.data() + at, &header, sizeof(header));
            at += NLMSG_ALIGN(header.nlmsg_len);
        }
        return bytes;
    }

    // Filled by SendDumpRequest and emptied from the front by ReceiveDatagram. A new request does
    // not clear it, so datagrams left unread come before the new ones, under their old sequence
    // number.
    std::deque<Bytes> pending_;
};

// Two datagrams: three links, then the end. The flags go on the end alone, so an interruption is
// learned only after all three links have been handed over.
std::vector<Dump> LinkDump(std::uint16_t flags) {
    Dump links;
    links.Add(RTM_NEWLINK, Link(2, ARPHRD_ETHER), {Text(IFLA_IFNAME, "eth0"), Raw(IFLA_ADDRESS, {2, 0, 0, 0, 0, 2})})
        .Add(RTM_NEWLINK, Link(3, ARPHRD_ETHER), {Text(IFLA_IFNAME, "wlan0"), Raw(IFLA_ADDRESS, {2, 0, 0, 0, 0, 3})})
        .Add(RTM_NEWLINK, Link(4, ARPHRD_PPP), {Text(IFLA_IFNAME, "ppp0")});
    return {links, Dump().Done(flags)};
}

// The kernel of three links without addresses or routes; each test gives
// its link dumps.
void GiveThreeLinks(ScriptedKernel& kernel) {
    kernel.dumps[RTM_GETADDR].push_back({Dump().Done()});
    kernel.dumps[RTM_GETROUTE].push_back({Dump().Done()});
    kernel.drivers = {{"eth0", "e1000e"}, {"wlan0", "iwlwifi"}, {"ppp0", "ppp"}};
    kernel.wireless = {"wlan0"};
}

// eth0 refuses the wireless request and stays Ethernet, wlan0 answers it and becomes IEEE 802.11,
// and ppp0 gets its type from its hardware type without being asked.
TEST(AdapterTables, AskEachEthernetLinkWhetherItIsWireless) {
    ScriptedKernel kernel;
    GiveThreeLinks(kernel);
    kernel.dumps[RTM_GETLINK].push_back(LinkDump(0));

    const auto adapters = ReadAdapters(kernel);

    ASSERT_TRUE(adapters);
    ASSERT_EQ(adapters->size(), 3u);
    EXPECT_EQ((*adapters)[0].type, MIB_IF_TYPE_ETHERNET);
    EXPECT_EQ((*adapters)[1].type, IF_TYPE_IEEE80211);
    EXPECT_EQ((*adapters)[1].description, "iwlwifi");
    EXPECT_EQ((*adapters)[2].type, MIB_IF_TYPE_PPP);
    EXPECT_EQ(kernel.wirelessAsked, (std::vector<std::string>{"eth0", "wlan0"})) << "only Ethernet links are asked";
}

// Keeping the first dump's links would give 6 adapters. Only the interrupted table is asked for
// again: addresses and routes follow once the link dump is whole, and are asked for once each.
TEST(AdapterTables, AskAgainForADumpThatWasInterrupted) {
    ScriptedKernel kernel;
    GiveThreeLinks(kernel);
    kernel.dumps[RTM_GETLINK].push_back(LinkDump(NLM_F_DUMP_INTR));
    kernel.dumps[RTM_GETLINK].push_back(LinkDump(0));

    const auto adapters = ReadAdapters(kernel);

    ASSERT_TRUE(adapters);
    EXPECT_EQ(adapters->size(), 3u) << "the interrupted dump's links are not kept beside the new ones";
    EXPECT_EQ(kernel.requests, (std::vector<std::uint16_t>{RTM_GETLINK, RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE}));
}

TEST(AdapterTables, FailWhenEveryDumpIsInterrupted) {
    ScriptedKernel kernel;
    GiveThreeLinks(kernel);
    // One dump more than the attempts allowed, so the reading ends at its own limit and not
    // because the script ran out. Addresses and routes must then not be asked for at all.
    for (int i = 0; i < kDumpAttempts + 1; ++i) {
        kernel.dumps[RTM_GETLINK].push_back(LinkDump(NLM_F_DUMP_INTR));
    }

    EXPECT_FALSE(ReadAdapters(kernel));
    EXPECT_EQ(kernel.requests, std::vector<std::uint16_t>(kDumpAttempts, RTM_GETLINK));
}

}  // namespace
}  // namespace kelvoran::linux_layer
