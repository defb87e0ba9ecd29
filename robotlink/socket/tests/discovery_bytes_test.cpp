// Discovery's bytes without sockets: the datagram walk, the answer record, the notes on faulty
// answers, and the adapters' directed broadcast addresses.
#include "robotlink/socket/broadcast_adapters.h"
#include "robotlink/socket/discovery_answer.h"

#include "common/robot_broadcast.h"
#include "platform/text.h"
#include "robotlink/protocol/rawpack.h"
#include "robotlink/protocol/session_message.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

using namespace qorsocket;

namespace
{

using Bytes = std::vector<uint8_t>;

// An answer payload of raw texts (already in the ANSI code page).
Bytes record(const std::vector<std::string>& texts)
{
    msgpack::sbuffer buf;
    robotwire::Packer pk(buf);
    pk.pack_array(uint32_t(texts.size()));
    for (const auto& t : texts)
        robotwire::packRaw(pk, t);
    return Bytes(buf.data(), buf.data() + buf.size());
}

Bytes frame(int type, const Bytes& payload)
{
    return robotwire::buildMessageFrame(type, payload.data(), payload.size());
}

Bytes answerFrame(const std::string& name)
{
    // With a one-letter name the payload is 22 bytes: 1 for the array, then 2, 4, 9 and 6 for the
    // texts with their length bytes.
    return frame(kDiscoveryAnswer, record({name, "1.0", "10.0.0.9", "AA-BB"}));
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<std::string> namesIn(const Bytes& datagram)
{
    std::vector<std::string> names;
    // The walk hands over bodies without asking what they hold; the marker keeps a frame that was
    // visited but is no answer apart from one the walk never reached.
    WalkDiscoveryDatagram(datagram.data(), datagram.size(), [&](const uint8_t* body, size_t size) {
        DiscoveryAnswer a;
        names.push_back(ParseDiscoveryAnswer(body, size, &a) ? a.name.toStdString() : "<not an answer>");
    });
    return names;
}

} // namespace

TEST(DiscoveryBytes, SearchDatagramIsTheThirteenBytesRobotsExpect)
{
    // Magic 34 12, then length 7 in little-endian order, counting the four bytes after it and the
    // three-byte body. The body is an array of two: type 1 and an empty raw text, which a null
    // payload becomes.
    const Bytes search = robotwire::buildMessageFrame(kDiscoverySearch, nullptr, 0);
    EXPECT_EQ(search, (Bytes{0x34, 0x12, 0x07, 0, 0, 0, 0x01, 0, 0, 0, 0x92, 0x01, 0xA0}));
}

TEST(DiscoveryBytes, DatagramWalkStopsAtTheFirstFrameThatDoesNotFit)
{
    const Bytes a = answerFrame("a"), b = answerFrame("b"), c = answerFrame("c");
    // The header still claims the full length, so the missing three bytes are looked for in
    // whatever follows.
    Bytes truncatedB(b.begin(), b.end() - 3);
    Bytes wrongMagic = a;
    wrongMagic[0] = 0x21;
    Bytes shortLength = a;
    // The length counts the four header bytes behind it, so 3 would make the body's size negative.
    shortLength[2] = 3; // length below 4
    Bytes pastEnd = a;
    pastEnd[2] = uint8_t(pastEnd[2] + 1); // claims one byte more than the datagram holds
    // Length 4 with no body: the smallest complete frame, ten bytes in all.
    const Bytes heartBeat{0x34, 0x12, 0x04, 0, 0, 0, 0x01, 0, 0, 0};

    // Where a truncated b is followed by c, b takes c's first three bytes as the end of its MAC
    // text and still parses. The walk then stands on c's fourth byte, finds no magic and stops, so
    // c is lost. A heart-beat in front of an answer is visited with an empty body; at the end its
    // ten bytes are left alone.
    struct Case {
        const char* what;
        Bytes datagram;
        std::vector<std::string> names;
    } cases[] = {
        {"empty", {}, {}},
        {"ten bytes are never walked", heartBeat, {}},
        {"one answer", a, {"a"}},
        {"two answers in one datagram", join({a, b}), {"a", "b"}},
        {"three answers", join({a, b, c}), {"a", "b", "c"}},
        {"a truncated frame ends the walk", join({a, truncatedB}), {"a"}},
        {"a length is trusted while it fits: what follows is read as part of the frame",
         join({a, truncatedB, c}),
         {"a", "b"}},
        {"a truncated first frame", truncatedB, {}},
        {"wrong magic first", join({wrongMagic, b}), {}},
        {"length below four", join({shortLength, b}), {}},
        {"length past the datagram", pastEnd, {}},
        {"a heart-beat is a frame but no answer", join({heartBeat, a}), {"<not an answer>", "a"}},
        {"trailing bytes of ten or fewer are left", join({a, heartBeat}), {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesIn(c.datagram), c.names) << c.what;
}

TEST(DiscoveryBytes, AnswerRecordTable)
{
    // Sent in the ANSI code page and expected back as the Unicode literal, so the first row covers
    // the conversion too.
    const std::string gbkName = qor::toAnsi(QStringLiteral("机器人一号"));
    // The first text is valid in this record and the next: one bad element must refuse the whole
    // answer, not just end it early.
    msgpack::sbuffer nested;
    {
        robotwire::Packer pk(nested);
        pk.pack_array(2);
        robotwire::packRaw(pk, "n");
        pk.pack_array(0);
    }
    msgpack::sbuffer withNumber;
    {
        robotwire::Packer pk(withNumber);
        pk.pack_array(4);
        robotwire::packRaw(pk, "n");
        pk.pack_int(7);
        robotwire::packRaw(pk, "addr");
        robotwire::packRaw(pk, "mac");
    }
    const Bytes full = record({gbkName, "2.3", "192.168.1.7", "00-11-22-33-44-55"});
    // Only the payload is cut; frame() then writes lengths that fit it, so the fault shows when
    // the record is read and not in the walk.
    Bytes truncated(full.begin(), full.end() - 2);
    Bytes str8{0x94, 0xD9, 0x01, 'n', 0xA0, 0xA0, 0xA0}; // a code the robot's form leaves undefined

    struct Case {
        const char* what;
        Bytes body;
        bool ok;
        DiscoveryAnswer expected;
    } cases[] = {
        {"four texts, name in the ANSI code page",
         frame(2, full),
         true,
         {QStringLiteral("机器人一号"), "2.3", "192.168.1.7", "00-11-22-33-44-55"}},
        {"three texts leave the MAC empty", frame(2, record({"n", "v", "a"})), true, {"n", "v", "a", ""}},
        {"one text", frame(2, record({"n"})), true, {"n", "", "", ""}},
        {"an empty array", frame(2, record({})), true, {}},
        {"further elements are ignored",
         frame(2, record({"n", "v", "a", "m", "x", "y"})),
         true,
         {"n", "v", "a", "m"}},
        {"a number in the record drops it",
         frame(2, Bytes(withNumber.data(), withNumber.data() + withNumber.size())),
         false,
         {}},
        {"a nested array drops it", frame(2, Bytes(nested.data(), nested.data() + nested.size())), false, {}},
        {"a payload that is no array", frame(2, Bytes{0xA1, 'n'}), false, {}},
        {"an empty payload", frame(2, Bytes{}), false, {}},
        {"a truncated payload", frame(2, truncated), false, {}},
        {"str8 in the payload", frame(2, str8), false, {}},
        {"our own search", frame(1, Bytes{}), false, {}},
        {"another type with a record", frame(3, full), false, {}},
    };
    for (const auto& c : cases) {
        // The walk hands over the frame's body: strip the 10-byte header.
        ASSERT_GT(c.body.size(), 10u) << c.what;
        DiscoveryAnswer got;
        // A value no row expects: the empty array must clear the name, not leave what was there.
        got.name = QStringLiteral("untouched");
        const bool ok = ParseDiscoveryAnswer(c.body.data() + 10, c.body.size() - 10, &got);
        EXPECT_EQ(ok, c.ok) << c.what;
        // After a refusal the fields are not looked at, so the test sets no rule for what got then
        // holds.
        if (ok && c.ok) {
            EXPECT_EQ(got.name, c.expected.name) << c.what;
            EXPECT_EQ(got.version, c.expected.version) << c.what;
            EXPECT_EQ(got.address, c.expected.address) << c.what;
            EXPECT_EQ(got.mac, c.expected.mac) << c.what;
        }
    }
    // Garbage and truncated envelopes are no answers either.
    const Bytes garbage{0xC1, 0x00, 0xFF};
    DiscoveryAnswer got;
    EXPECT_FALSE(ParseDiscoveryAnswer(garbage.data(), garbage.size(), &got));
    const Bytes whole = frame(2, full);
    const Bytes body(whole.begin() + 10, whole.end());
    // Each proper prefix must be refused, from the empty body to one byte short; the whole body
    // passes as the table's first row.
    for (size_t cut = 0; cut < body.size(); ++cut)
        EXPECT_FALSE(ParseDiscoveryAnswer(body.data(), cut, &got)) << "cut at " << cut;
}

TEST(DiscoveryBytes, EachFaultOfAnAnswerIsNotedOnceOnly)
{
    EXPECT_EQ(AnswerFaults({"n", "", "a", "m"}), 0u) << "an empty version is no fault";
    EXPECT_EQ(AnswerFaults({"", "v", "", ""}), unsigned(kEmptyName | kEmptyAddress | kEmptyMac));
    EXPECT_EQ(AnswerFaultText(kEmptyName), QStringLiteral("设备名为空！"));
    EXPECT_EQ(AnswerFaultText(kEmptyAddress), QStringLiteral("地址为空！"));
    EXPECT_EQ(AnswerFaultText(kEmptyMac), QStringLiteral("MAC地址为空！"));

    // The mask carries over between calls: NewFaults returns the bits not yet in it and adds them,
    // so the last call, with the name noted before, yields the MAC bit alone.
    unsigned noted = 0;
    EXPECT_EQ(NewFaults(kEmptyName, &noted), unsigned(kEmptyName));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(NewFaults(kEmptyName, &noted), 0u) << "a stranger repeating it earns no more notes";
    EXPECT_EQ(NewFaults(kEmptyName | kEmptyMac, &noted), unsigned(kEmptyMac));
}

TEST(DiscoveryAdapters, DirectedBroadcastOfEachAddress)
{
    struct Case {
        const char* address;
        const char* mask;
        const char* broadcast;
    } cases[] = {
        {"192.168.1.20", "255.255.255.0", "192.168.1.255"},  {"10.1.2.3", "255.0.0.0", "10.255.255.255"},
        {"172.16.5.9", "255.255.240.0", "172.16.15.255"},    {"127.0.0.1", "255.0.0.0", "127.255.255.255"},
        {"192.168.1.20", "255.255.255.255", "192.168.1.20"},
    };
    for (const auto& c : cases) {
        uint32_t out = 0;
        ASSERT_TRUE(DirectedBroadcast(QString::fromLatin1(c.address), QString::fromLatin1(c.mask), &out))
            << c.address;
        in_addr a{};
        // DirectedBroadcast gives host byte order, while in_addr wants network order.
        a.s_addr = htonl(out);
        EXPECT_STREQ(inet_ntoa(a), c.broadcast) << c.address << "/" << c.mask;
    }
    uint32_t out = 0;
    EXPECT_FALSE(DirectedBroadcast(QStringLiteral("192.168.1"), QStringLiteral("255.255.255.0"), &out));
    EXPECT_FALSE(DirectedBroadcast(QStringLiteral("192.168.1.20"), QStringLiteral("mask"), &out));
}

TEST(DiscoveryAdapters, TheUnsetAddressIsNotUsable)
{
    // The unset address keeps its entry and is only marked unusable; at(0) would throw if the
    // entry had been dropped.
    EXPECT_FALSE(MakeAdapter("eth9", "0.0.0.0", "0.0.0.0").usable.at(0));
    const NetsAdaptersInfo a = MakeAdapter("eth9", "192.168.1.20", "255.255.255.0");
    EXPECT_TRUE(a.usable.at(0));
    EXPECT_EQ(a.addressCount, 1);
    // No gateway was passed, yet the list has an entry, so one index fits the addresses and the
    // gateways.
    EXPECT_EQ(a.gateways.size(), 1);
}

TEST(DiscoveryAdapters, TypeTexts)
{
    const std::pair<int, const char*> table[] = {{1, "OTHER"}, {6, "ETHERNET"}, {9, "TOKENRING"},
                                                 {15, "FDDI"}, {23, "PPP"},     {24, "LOOPBACK"},
                                                 {28, "SLIP"}, {71, ""}};
    for (const auto& [type, text] : table)
        EXPECT_EQ(AdapterTypeText(type), QString::fromLatin1(text)) << type;
}

TEST(DiscoveryAdapters, SystemListHoldsOneEntryPerAddressAndNoLoopback)
{
    // Reads the list only: nothing is sent.
    for (const NetsAdaptersInfo& a : ReadSystemAdapters()) {
        // Adapters differ from machine to machine, so only the shape is checked: the lists are as
        // long as the addresses, and one index serves them all. A machine that lists no adapters
        // passes.
        EXPECT_FALSE(a.name.isEmpty());
        EXPECT_EQ(a.addressCount, a.addresses.size()) << a.name.toStdString();
        EXPECT_EQ(a.masks.size(), a.addresses.size()) << a.name.toStdString();
        EXPECT_EQ(a.gateways.size(), a.addresses.size()) << a.name.toStdString();
        EXPECT_EQ(int(a.usable.size()), a.addressCount) << a.name.toStdString();
        // Loopback is told by its address here, not by the adapter's name or type.
        for (const QString& address : a.addresses)
            EXPECT_FALSE(address.startsWith(QLatin1String("127."))) << a.name.toStdString();
    }
}
