// Discovery against the robot double on loopback: searches go to 127.255.255.255 only (the
// adapter list is replaced), the double answers on port 6000.
#include "robotlink/socket/broadcast_adapters.h"

#include "common/robot_broadcast.h"
#include "robotsim_driver.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace
{

// Runs a discovery socket against a simulated robot and checks which received datagrams turn into
// OnRobotFound calls. The fixture starts the double first; a test then creates and starts the
// socket, and a recorder gathers the callbacks so the test can wait for a count and compare the
// list. Answers come about in two ways: the double replies to a search from its "discovery" list,
// or a test has it send a frame given as hex. A rejected datagram causes no callback, so tests
// send a valid "marker" last and check that nothing unexpected precedes it.
constexpr auto kSimHost = "127.0.0.71";

struct Found {
    QString name, version, address, mac;
};

// The list only grows, so a count given to waitFor is a total since construction, not a number of
// new arrivals: after waitFor(2), the next answer is awaited with waitFor(3).
class FoundRecorder : public IQORBroadcastEvent
{
public:
    void OnRobotFound(QString name, QString version, QString address, QString mac) override
    {
        std::lock_guard lock(m_mutex);
        m_found.push_back({name, version, address, mac});
        m_cv.notify_all();
    }
    bool waitFor(size_t count, int timeoutMs = 10000)
    {
        std::unique_lock lock(m_mutex);
        // The predicate is tested before sleeping, so a call that arrived earlier is not missed.
        // On timeout the result is false if the count is still short.
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return m_found.size() >= count; });
    }
    std::vector<Found> found()
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy, so a caller can iterate while further callbacks append to the original.
        return m_found;
    }
    std::vector<QString> names()
    {
        std::vector<QString> out;
        // found() takes the lock itself. Locking m_mutex in this method as well would deadlock, as
        // std::mutex is not recursive.
        for (const auto& f : found())
            out.push_back(f.name);
        return out;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Found> m_found;
};

QJsonObject robot(const QString& name, const QString& mac = QStringLiteral("00-11-22-33-44-55"))
{
    return {{"name", name}, {"version", "1.0"}, {"address", kSimHost}, {"mac", mac}};
}

class Discovery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qorsocket::SearchLoopbackOnlyForTesting();
        RobotSim::Options o;
        o.host = kSimHost;
        o.discovery = true;
        // With an empty list the searches sent at start yield no robots, so a test's recorder
        // stays empty until it sets a list or sends a frame.
        o.state = {{"discovery", QJsonArray()}};
        ASSERT_TRUE(m_sim.start(o)) << m_sim.lastError().toStdString();
    }
    void TearDown() override
    {
        // Released while m_events still exists, since the socket holds a pointer to it. The null
        // check covers a SetUp that failed and a test that has already released the socket.
        if (m_discovery) m_discovery->Release();
        m_sim.stop();
        qorsocket::SetAdapterReaderForTesting({});
    }

    // Starts discovery and waits until the double has seen its three searches at start.
    void startAndWaitForSearches()
    {
        ASSERT_TRUE(CreateQORBroadcastSocket(&m_discovery));
        ASSERT_TRUE(m_discovery->Start(nullptr, &m_events));
        // All three must have been seen before a test changes the "discovery" list; a search still
        // under way could otherwise be answered from the new list and add extra calls.
        ASSERT_EQ(m_sim.waitFor({{"channel", "udp"}, {"event", "datagram"}}, 3).size(), 3);
    }

    // The frame of one answer, built by the double (ASCII texts).
    QString frameHex(const QString& name, const QString& address, const QString& mac)
    {
        const QString payload = QStringLiteral("[b'%1', b'1.0', b'%2', b'%3']").arg(name, address, mac);
        const QJsonObject r = m_sim.command({{"cmd", "frame"}, {"type", 2}, {"payload", payload}});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a QString.
        EXPECT_TRUE(r.value("ok").toBool()) << r.value("error").toString().toStdString();
        return r.value("hex").toString();
    }
    QString frameHex(const QString& name) { return frameHex(name, kSimHost, QStringLiteral("AA-BB")); }

    void sendDatagram(const QString& hex)
    {
        const QJsonObject r = m_sim.command({{"cmd", "send_udp"}, {"hex", hex}});
        ASSERT_TRUE(r.value("ok").toBool()) << r.value("error").toString().toStdString();
    }

    RobotSim m_sim;
    FoundRecorder m_events;
    // A test that calls Release itself must set this back to null, or TearDown releases it a
    // second time.
    CIQORBroadcastSocket* m_discovery = nullptr;
};

} // namespace

TEST_F(Discovery, DoubleAnswersTheSearchOnLoopbackBroadcast)
{
    ASSERT_TRUE(m_sim.set({{"discovery", QJsonArray{robot(QStringLiteral("机器人一号"))}}}));
    ASSERT_TRUE(CreateQORBroadcastSocket(&m_discovery));
    ASSERT_TRUE(m_discovery->Start(nullptr, &m_events));
    ASSERT_TRUE(m_events.waitFor(1));
    // Start sends several searches and each may be answered, so there can be more than one entry;
    // only the first is examined.
    const Found f = m_events.found().front();
    EXPECT_EQ(f.name, QStringLiteral("机器人一号"));
    EXPECT_EQ(f.version, QStringLiteral("1.0"));
    EXPECT_EQ(f.address, QString::fromLatin1(kSimHost));
    EXPECT_EQ(f.mac, QStringLiteral("00-11-22-33-44-55"));

    // The double saw the 13-byte search on 127.255.255.255 and answered it.
    const QJsonArray seen = m_sim.waitFor({{"channel", "udp"}, {"event", "datagram"}, {"answered", true}});
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first().toObject().value("hex").toString(), QStringLiteral("34120700000001000000"
                                                                              "9201a0"));
    EXPECT_EQ(seen.first().toObject().value("peer").toArray().first().toString(),
              QStringLiteral("127.0.0.1"));
}

TEST_F(Discovery, ADatagramWithTwoAnswersGivesTwoCalls)
{
    startAndWaitForSearches();
    ASSERT_TRUE(m_sim.set({{"discovery", QJsonArray{robot("first"), robot("second", "00-00-00-00-00-02")}},
                           {"discovery_one_datagram", true}}));
    // The list was set after the start searches, so this one search is what brings both answers.
    EXPECT_EQ(m_discovery->Refresh(), 1);
    ASSERT_TRUE(m_events.waitFor(2));
    // A marker behind it shows that nothing else came of that datagram.
    sendDatagram(frameHex("marker"));
    ASSERT_TRUE(m_events.waitFor(3));
    EXPECT_EQ(m_events.names(), (std::vector<QString>{"first", "second", "marker"}));
    EXPECT_EQ(m_events.found()[1].mac, QStringLiteral("00-00-00-00-00-02"));
}

TEST_F(Discovery, ATruncatedFrameStopsThatDatagramOnly)
{
    startAndWaitForSearches();
    const QString b = frameHex("b");
    // Six hex digits are three bytes. The whole frame "a" in front of the cut one must still be
    // reported.
    sendDatagram(frameHex("a") + b.left(b.size() - 6));                   // b lost its last 3 bytes
    sendDatagram(QStringLiteral("34120400000001000000"));                 // ten bytes: ignored
    // The length bytes ff ff ff 7f are 2147483647 in little-endian order, so adding any offset to
    // it would overflow a 32-bit int. The valid "d" behind it is lost with the rest of the
    // datagram.
    sendDatagram(QStringLiteral("3412ffffff7f01000000") + frameHex("d")); // length past the end
    sendDatagram(frameHex("e"));
    ASSERT_TRUE(m_events.waitFor(2));
    sendDatagram(frameHex("marker"));
    ASSERT_TRUE(m_events.waitFor(3));
    EXPECT_EQ(m_events.names(), (std::vector<QString>{"a", "e", "marker"}));
}

TEST_F(Discovery, AnswersWithEmptyFieldsAreReportedWithoutADialog)
{
    // Mended: a faulty answer is noted once in the log, never in a modal box on the discovery
    // thread, so a stranger repeating it cannot stack dialogs or hold up Release.
    startAndWaitForSearches();
    // The five answers are identical, and each must be reported: together with the one below they
    // make the six awaited.
    for (int i = 0; i < 5; ++i)
        sendDatagram(frameHex("", "", ""));
    sendDatagram(frameHex("", kSimHost, ""));
    ASSERT_TRUE(m_events.waitFor(6));
    for (const Found& f : m_events.found()) {
        EXPECT_TRUE(f.name.isEmpty());
        EXPECT_EQ(f.version, QStringLiteral("1.0"));
        EXPECT_TRUE(f.mac.isEmpty());
    }
    EXPECT_EQ(m_events.found().back().address, QString::fromLatin1(kSimHost));
    const auto before = std::chrono::steady_clock::now();
    m_discovery->Release();
    m_discovery = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

TEST_F(Discovery, RefreshSearchesAgainAndOnlyTypeOneIsASearch)
{
    startAndWaitForSearches();
    EXPECT_FALSE(m_discovery->SendSearch(2, 0));
    EXPECT_FALSE(m_discovery->Broadcast(nullptr, 4));
    EXPECT_FALSE(m_discovery->Broadcast("abcd", 0));
    EXPECT_TRUE(m_discovery->SendSearch(1, 0));
    EXPECT_EQ(m_discovery->Refresh(), 1);
    // Three searches at start, one from SendSearch and one from Refresh make five; the three
    // refused calls add none.
    EXPECT_EQ(m_sim.waitFor({{"channel", "udp"}, {"event", "datagram"}}, 5).size(), 5);
    // Our own searches come back to the discovery port too, ahead of the marker: no robots.
    sendDatagram(frameHex("marker"));
    ASSERT_TRUE(m_events.waitFor(1));
    EXPECT_EQ(m_events.names(), std::vector<QString>{"marker"});
    m_discovery->ClearDeviceList();
}

TEST(DiscoveryUnstarted, RefusesToSearchBeforeStart)
{
    CIQORBroadcastSocket* d = nullptr;
    ASSERT_TRUE(CreateQORBroadcastSocket(&d));
    // Refresh gives -1 here, against 1 on a started socket.
    EXPECT_EQ(d->Refresh(), -1);
    EXPECT_FALSE(d->Broadcast("abcd", 4));
    EXPECT_TRUE(d->SendSearch(1, 0)) << "a search is handed on even when nothing can go out";
    d->ClearDeviceList();
    EXPECT_TRUE(d->Release());
}
