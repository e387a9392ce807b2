/*
 * Compares the adapter list with what the ip command reports for the same network namespace. The
 * fixture creates a namespace with a virtual cable between v0 and v1, the code under test runs on
 * a thread that enters it, and a helper walks both lists in step. The helper also works out the
 * first usable adapter, from which the expected local address and MAC are taken. Setup needs root
 * and iproute2; without them the tests are skipped.
 */
#include "utility/NetworkAdapters.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace YK::Utility::NetworkAdapters;

namespace {

// Results of the three calls made during one stay in the namespace, so they can be checked after
// the thread has left it.
struct Listing {
    std::list<Adapter> adapters;
    std::string localIPv4;
    std::string firstMac;
};

// A network namespace of our own with a veth pair, so the real adapters are never read.
class NetworkAdaptersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps the names of test runs going on at the same time apart.
        m_name = "vyr-adapters-" + std::to_string(::getpid());
        if (Run({"ip", "netns", "add", m_name}).first != 0)
            GTEST_SKIP() << "cannot create a network namespace here (needs root and iproute2)";
        // Set only once the namespace exists. TearDown also runs after a skip and must not delete
        // what was not created.
        m_created = true;
        ASSERT_EQ(InNs({"ip", "link", "set", "lo", "up"}), 0);
        // v0 carries a known MAC and two IPv4 addresses, v1 one; neither gets an IPv6
        // link-local address, so nothing appears behind the test's back.
        ASSERT_EQ(InNs({"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1"}), 0);
        ASSERT_EQ(InNs({"ip", "link", "set", "v0", "address", "02:1a:2b:3c:4d:5e", "addrgenmode", "none"}), 0);
        ASSERT_EQ(InNs({"ip", "link", "set", "v1", "addrgenmode", "none"}), 0);
        ASSERT_EQ(InNs({"ip", "addr", "add", "192.168.77.7/24", "brd", "+", "dev", "v0"}), 0);
        ASSERT_EQ(InNs({"ip", "addr", "add", "10.9.8.7/16", "brd", "+", "dev", "v0"}), 0);
        // Without nodad the kernel would first probe for duplicates and hold the address as
        // tentative for a while.
        ASSERT_EQ(InNs({"ip", "addr", "add", "fd00::7/64", "nodad", "dev", "v0"}), 0);
        ASSERT_EQ(InNs({"ip", "addr", "add", "192.168.78.8/24", "brd", "+", "dev", "v1"}), 0);
    }

    void TearDown() override
    {
        if (m_created)
            Run({"ip", "netns", "del", m_name});
    }

    // The first element is the program and must be present. Returns the exit code and standard
    // output, or -1 with no output when the program cannot start, crashes or takes longer than 10
    // seconds.
    static std::pair<int, QByteArray> Run(const std::vector<std::string>& command)
    {
        QStringList args;
        for (std::size_t i = 1; i < command.size(); ++i)
            args << QString::fromStdString(command[i]);
        QProcess process;
        process.start(QString::fromStdString(command[0]), args);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
            return {-1, {}};
        return {process.exitCode(), process.readAllStandardOutput()};
    }

    int InNs(std::vector<std::string> command) const
    {
        command.insert(command.begin(), {"ip", "netns", "exec", m_name});
        return Run(command).first;
    }

    QJsonArray IpAddrShow() const
    {
        const auto [code, out] = Run({"ip", "netns", "exec", m_name, "ip", "-j", "addr", "show"});
        EXPECT_EQ(code, 0);
        // Output that is not valid JSON becomes an empty array, which callers then see as no
        // links.
        return QJsonDocument::fromJson(out).array();
    }

    // The veth ends report carrier a moment after they are set up.
    bool WaitForCarrier() const
    {
        for (int i = 0; i < 100; ++i) {
            int up = 0;
            for (const auto& link : IpAddrShow())
                up += link.toObject()["flags"].toArray().contains("LOWER_UP") ? 1 : 0;
            // Three links must have carrier: lo, v0 and v1. With 100 tries and 50 ms between them,
            // the wait lasts at least 5 seconds before it gives up.
            if (up == 3)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The list as a thread inside the namespace sees it (the namespace is per thread).
    Listing ListInNamespace() const
    {
        Listing listing;
        const int fd = ::open(("/run/netns/" + m_name).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        bool entered = false;
        // setns moves only the thread that calls it. This thread ends right after its work, so the
        // test's own thread stays in its original namespace and nothing has to be switched back.
        std::thread inside([&] {
            if (::setns(fd, CLONE_NEWNET) != 0)
                return;
            entered = true;
            listing.adapters = GetAdapters();
            listing.localIPv4 = LocalIPv4();
            listing.firstMac = FirstMac();
        });
        // The join comes before any use of entered and listing, which the thread writes without a
        // lock.
        inside.join();
        ::close(fd);
        EXPECT_TRUE(entered);
        return listing;
    }

    std::string m_name;
    bool m_created = false;
};

std::string MaskOfPrefix(int prefix)
{
    // Prefix 24 shifts by 8 and gives 255.255.255.0. Prefix 0 needs its own case, because shifting
    // a 32-bit value by 32 is undefined.
    return QHostAddress(prefix == 0 ? 0u : ~0u << (32 - prefix)).toString().toStdString();
}

bool Has(const QJsonObject& link, const char* flag)
{
    return link["flags"].toArray().contains(flag);
}

// Compares the list with iproute2's view of the same namespace; firstUsable receives the MAC
// and first IPv4 address of the first usable adapter as iproute2 shows them.
void ExpectSameAsIproute(const std::list<Adapter>& adapters, const QJsonArray& links,
                         std::pair<std::string, std::string>& firstUsable)
{
    bool foundUsable = false;
    // Must be fatal: the loop below moves the adapter iterator once per link without checking for
    // the end.
    ASSERT_EQ(adapters.size(), static_cast<std::size_t>(links.size()));
    auto adapter = adapters.begin();
    for (const auto& value : links) {
        const QJsonObject link = value.toObject();
        SCOPED_TRACE(link["ifname"].toString().toStdString());
        EXPECT_EQ(adapter->name, link["ifname"].toString().toStdString());
        EXPECT_EQ(adapter->index, link["ifindex"].toInt());

        const std::string mac = link["address"].toString().toStdString();
        // A loopback link or an all-zero address counts as having no MAC, and the list is expected
        // to leave the field empty.
        const bool hasMac = link["link_type"].toString() != "loopback" && mac != "00:00:00:00:00:00";
        EXPECT_EQ(adapter->mac, hasMac ? mac : "");
        const bool running = Has(link, "UP") && Has(link, "LOWER_UP");
        // Worked values: lo when up gives 4 + 3 + 8 = 15, and v0 when up gives 4 + 3 + 32 = 39. An
        // adapter that is up but has no carrier does not get the 3.
        const uint32_t flags = 4 | (running ? 3 : 0) | (hasMac ? 0 : 8) | (Has(link, "POINTOPOINT") ? 16 : 0)
            | (Has(link, "MULTICAST") ? 32 : 0);
        EXPECT_EQ(adapter->flags, flags);

        const QJsonArray infos = link["addr_info"].toArray();
        EXPECT_EQ(adapter->addresses.size(), static_cast<std::size_t>(infos.size()));
        auto address = adapter->addresses.begin();
        std::string firstIPv4;
        // The size check above is not fatal, so the loop also stops when the adapter has fewer
        // addresses than iproute2 shows.
        for (int i = 0; i < infos.size() && address != adapter->addresses.end(); ++i, ++address) {
            const QJsonObject info = infos[i].toObject();
            const int prefix = info["prefixlen"].toInt();
            if (info["family"].toString() == "inet") {
                const std::string local = info["local"].toString().toStdString();
                EXPECT_TRUE(address->isIPv4);
                EXPECT_EQ(address->ip, local);
                EXPECT_EQ(address->mask, MaskOfPrefix(prefix));
                // The two families fill different fields: IPv4 has a mask and leaves the prefix
                // length at 0, while IPv6 has the prefix length and leaves the text empty.
                EXPECT_EQ(address->prefixLength, 0);
                // iproute2 omits the broadcast address where none is set, so there is nothing to
                // compare with in that case.
                if (info.contains("broadcast")) {
                    EXPECT_EQ(address->broadcast, info["broadcast"].toString().toStdString());
                }
                if (firstIPv4.empty())
                    firstIPv4 = local;
            } else {
                EXPECT_FALSE(address->isIPv4);
                EXPECT_EQ(address->ip, "");
                EXPECT_EQ(address->prefixLength, prefix);
            }
        }
        // Only the first match counts. Its address may be empty, when a usable adapter has no IPv4
        // address.
        if (!foundUsable && running && hasMac) {
            foundUsable = true;
            firstUsable = {mac, firstIPv4};
        }
        ++adapter;
    }
}

// The pointer leads into the given list and is valid only as long as that list is; null means no
// adapter has this name.
const Adapter* Find(const std::list<Adapter>& adapters, const std::string& name)
{
    for (const auto& adapter : adapters) {
        if (adapter.name == name)
            return &adapter;
    }
    return nullptr;
}

}  // namespace

TEST_F(NetworkAdaptersTest, OnlyLoopbackUpGivesNoLocalAddressOrMac)
{
    const Listing listing = ListInNamespace();
    std::pair<std::string, std::string> firstUsable;
    ExpectSameAsIproute(listing.adapters, IpAddrShow(), firstUsable);
    // v0 and v1 already have addresses and MACs but are still down, so neither may be chosen; lo
    // is up but has no MAC.
    EXPECT_EQ(firstUsable.first, "");
    EXPECT_EQ(listing.localIPv4, "");
    EXPECT_EQ(listing.firstMac, "");

    const Adapter* lo = Find(listing.adapters, "lo");
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(lo->flags, 1u | 2u | 4u | 8u);
    ASSERT_FALSE(lo->addresses.empty());
    EXPECT_EQ(lo->addresses.front().broadcast, "127.255.255.255");
    const Adapter* v0 = Find(listing.adapters, "v0");
    ASSERT_NE(v0, nullptr);
    EXPECT_EQ(v0->flags & 3u, 0u) << "a disconnected adapter is not up";
}

TEST_F(NetworkAdaptersTest, VethPairMatchesIproute)
{
    ASSERT_EQ(InNs({"ip", "link", "set", "v0", "up"}), 0);
    ASSERT_EQ(InNs({"ip", "link", "set", "v1", "up"}), 0);
    // A veth end has carrier only while its peer is up too. Listing before that settles could
    // catch the two views in different states.
    ASSERT_TRUE(WaitForCarrier());

    const Listing listing = ListInNamespace();
    std::pair<std::string, std::string> firstUsable;
    // A fatal check inside the helper ends only the helper, so the wrapper is needed to end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsIproute(listing.adapters, IpAddrShow(), firstUsable));
    const auto& [mac, ipv4] = firstUsable;
    // Both must be non-empty, or the comparisons below could succeed with nothing found on either
    // side.
    EXPECT_FALSE(mac.empty());
    EXPECT_FALSE(ipv4.empty());
    EXPECT_EQ(listing.firstMac, mac);
    EXPECT_EQ(listing.localIPv4, ipv4);

    const Adapter* v0 = Find(listing.adapters, "v0");
    ASSERT_NE(v0, nullptr);
    EXPECT_EQ(v0->mac, "02:1a:2b:3c:4d:5e");
    EXPECT_EQ(v0->flags, 1u | 2u | 4u | 32u);
    ASSERT_EQ(v0->addresses.size(), 3u);
    auto address = v0->addresses.begin();
    EXPECT_EQ(address->broadcast, "192.168.77.255");
    ++address;
    EXPECT_EQ(address->mask, "255.255.0.0");
    EXPECT_EQ(address->broadcast, "10.9.255.255");
    ++address;
    EXPECT_EQ(address->prefixLength, 64);
}
