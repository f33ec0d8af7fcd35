// Where the other members' ICE candidates may lead: the networks a rule names, public
// addresses where it lets them through, and what is no address at all.
#include "roomcore/rtciceaddressrule.h"

#include <QTest>

class TstRtcIceAddressRule : public QObject
{
    Q_OBJECT
private slots:
    // Networks and the public flag together make the rule. With neither there is no rule and any
    // non-empty text passes; as soon as one is given, only addresses it covers pass.
    void allows_data()
    {
        QTest::addColumn<QStringList>("networks");
        QTest::addColumn<bool>("publicAddresses");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        // An address without a prefix length stands for itself alone, not for the whole loopback
        // range.
        const QStringList loopback { QStringLiteral("127.0.0.1") };
        const QStringList lan { QStringLiteral("10.1.0.0/16"), QStringLiteral("fd00:1::/64") };
        QTest::newRow("no rule: any address") << QStringList() << false << "127.0.0.2" << true;
        QTest::newRow("no rule: a name") << QStringList() << false << "peer.local" << true;
        // Even without a rule, an empty text is refused because it names nowhere.
        QTest::newRow("no rule: nothing") << QStringList() << false << "" << false;
        QTest::newRow("the one address") << loopback << false << "127.0.0.1" << true;
        QTest::newRow("another loopback address") << loopback << false << "127.0.0.2" << false;
        QTest::newRow("IPv6 loopback") << loopback << false << "::1" << false;
        // An IPv4 address wrapped in IPv6 is judged by the IPv4 address inside it, so the wrapping
        // neither hides an allowed address nor lets another one in.
        QTest::newRow("the address written as IPv6")
            << loopback << false << "::ffff:127.0.0.1" << true;
        QTest::newRow("another written as IPv6")
            << loopback << false << "::ffff:127.0.0.2" << false;
        // A restricting rule accepts literal addresses only. A name says nothing about where it
        // will lead, so even localhost is refused.
        QTest::newRow("an mDNS name")
            << loopback << false << "2a1b3c4d-aaaa-bbbb-cccc-0123456789ab.local" << false;
        QTest::newRow("localhost by name") << loopback << false << "localhost" << false;
        // Read by others as octal: only the plain writing of an IPv4 address counts.
        QTest::newRow("leading zeros") << loopback << false << "127.000.000.001" << false;
        QTest::newRow("octal-looking") << lan << false << "010.1.0.1" << false;
        // 2130706433 is 127 * 16777216 + 1, which some parsers read as 127.0.0.1. Only the dotted
        // form is accepted, even though that address is allowed here.
        QTest::newRow("IPv4 in one number") << loopback << false << "2130706433" << false;
        QTest::newRow("inside the network") << lan << false << "10.1.200.7" << true;
        QTest::newRow("beside the network") << lan << false << "10.2.0.1" << false;
        QTest::newRow("inside the IPv6 network") << lan << false << "fd00:1::9" << true;
        // The same address as fd00:1::9, written without shortening: the comparison is by value,
        // not by text.
        QTest::newRow("IPv6 written at length") << lan << false << "fd00:0001:0:0:0:0:0:9" << true;
        QTest::newRow("beside the IPv6 network") << lan << false << "fd00:2::9" << false;
        QTest::newRow("public, not let through") << lan << false << "1.1.1.1" << false;
        QTest::newRow("public, let through") << lan << true << "1.1.1.1" << true;
        QTest::newRow("public IPv6, let through") << lan << true << "2a00:1450::1" << true;
        // With no networks but the flag set the rule still restricts, so special ranges are
        // refused from here on instead of passing as they would with no rule.
        QTest::newRow("loopback is not public") << QStringList() << true << "127.0.0.1" << false;
        QTest::newRow("a private network is not public")
            << QStringList() << true << "192.168.1.4" << false;
        QTest::newRow("carrier NAT is not public")
            << QStringList() << true << "100.64.0.1" << false;
        QTest::newRow("link-local is not public")
            << QStringList() << true << "169.254.1.1" << false;
        QTest::newRow("documentation is not public")
            << QStringList() << true << "192.0.2.7" << false;
        QTest::newRow("multicast is not public") << QStringList() << true << "239.1.1.1" << false;
        QTest::newRow("broadcast is not public")
            << QStringList() << true << "255.255.255.255" << false;
        QTest::newRow("nowhere is not public") << QStringList() << true << "0.0.0.0" << false;
        QTest::newRow("unique local IPv6 is not public")
            << QStringList() << true << "fd12::1" << false;
        QTest::newRow("link-local IPv6 is not public")
            << QStringList() << true << "fe80::1" << false;
        QTest::newRow("IPv6 loopback is not public") << QStringList() << true << "::1" << false;
        // Unwrapped first and then judged as 127.0.0.2. Taken as a plain IPv6 address, it could
        // slip past the loopback check.
        QTest::newRow("mapped loopback is not public")
            << QStringList() << true << "::ffff:127.0.0.2" << false;
        QTest::newRow("a name is not public") << QStringList() << true << "example.org" << false;
    }

    void allows()
    {
        QFETCH(QStringList, networks);
        QFETCH(bool, publicAddresses);
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // A row with neither networks nor the flag stands for having no rule, which is the
        // default-constructed object. Every other row uses the constructor with arguments,
        // including those with an empty list and the flag set.
        const RtcIceAddressRule rule = networks.isEmpty() && !publicAddresses
            ? RtcIceAddressRule()
            : RtcIceAddressRule(networks, publicAddresses);
        QCOMPARE(rule.allows(address), allowed);
    }

    // Covers the text forms a network may be written in. Only whether the text reads is checked
    // here; how a network matches is covered by the rows above.
    void parseNetwork_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("good");
        QTest::newRow("one address") << "192.168.4.2" << true;
        QTest::newRow("a network") << "10.0.0.0/8" << true;
        QTest::newRow("an IPv6 network") << "fd00::/8" << true;
        QTest::newRow("an IPv6 address") << "2001:db8::1" << true;
        // Spaces around the text are tolerated, so an entry cut from a longer list need not be
        // trimmed first.
        QTest::newRow("spaces around") << " 10.0.0.0/8 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a name") << "school.example" << false;
        // An IPv4 address has 32 bits, so 33 is one beyond the longest possible prefix.
        QTest::newRow("prefix too long") << "10.0.0.0/33" << false;
        QTest::newRow("prefix not a number") << "10.0.0.0/x" << false;
        // A zone names an interface of one particular machine, so it has no meaning as part of a
        // network.
        QTest::newRow("an address with a zone") << "fe80::1%eth0" << false;
    }

    void parseNetwork()
    {
        QFETCH(QString, text);
        QFETCH(bool, good);
        QCOMPARE(RtcIceAddressRule::parseNetwork(text), good);
    }

    // A rule whose networks do not read still restricts: it lets nothing through rather
    // than everything.
    void unreadableNetworksLetNothingThrough()
    {
        const RtcIceAddressRule rule({ QStringLiteral("not a network") }, false);
        QVERIFY(rule.restricts());
        QVERIFY(!rule.allows(QStringLiteral("127.0.0.1")));
    }
};

QTEST_GUILESS_MAIN(TstRtcIceAddressRule)
#include "tst_rtciceaddressrule.moc"
