#include "model/ipv4.h"

#include <QTest>

using namespace korvane;

class TestIpv4 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_is_strict_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("10.66.66.1") << true;
        QTest::newRow("zeros") << QStringLiteral("0.0.0.0") << true;
        QTest::newRow("all 255") << QStringLiteral("255.255.255.255") << true;
        QTest::newRow("leading zero") << QStringLiteral("10.66.66.01") << false;
        QTest::newRow("part over 255") << QStringLiteral("192.168.1.256") << false;
        QTest::newRow("three parts") << QStringLiteral("10.1.1") << false;
        QTest::newRow("five parts") << QStringLiteral("10.1.1.1.1") << false;
        QTest::newRow("empty part") << QStringLiteral("10..1.1") << false;
        QTest::newRow("sign") << QStringLiteral("10.+1.1.1") << false;
        QTest::newRow("blank around") << QStringLiteral(" 10.1.1.1") << false;
        QTest::newRow("non-ASCII digit") << QStringLiteral("10.1.1.\u0661") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void parse_is_strict() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(is_valid_ipv4(text), valid);
        if (valid) {
            QCOMPARE(format_ipv4(*parse_ipv4(text)), text);
        }
    }

    void netmask_network_and_broadcast_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<QString>("netmask");
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("broadcast");
        QTest::newRow("/24") << QStringLiteral("10.66.66.77") << 24
                             << QStringLiteral("255.255.255.0") << QStringLiteral("10.66.66.0")
                             << QStringLiteral("10.66.66.255");
        QTest::newRow("/23") << QStringLiteral("10.66.67.20") << 23
                             << QStringLiteral("255.255.254.0") << QStringLiteral("10.66.66.0")
                             << QStringLiteral("10.66.67.255");
        QTest::newRow("/0") << QStringLiteral("8.8.8.8") << 0 << QStringLiteral("0.0.0.0")
                            << QStringLiteral("0.0.0.0") << QStringLiteral("255.255.255.255");
        QTest::newRow("/32") << QStringLiteral("10.1.2.3") << 32
                             << QStringLiteral("255.255.255.255") << QStringLiteral("10.1.2.3")
                             << QStringLiteral("10.1.2.3");
    }

    void netmask_network_and_broadcast() {
        QFETCH(QString, address);
        QFETCH(int, prefix);
        QFETCH(QString, netmask);
        QFETCH(QString, network);
        QFETCH(QString, broadcast);
        const quint32 ip = *parse_ipv4(address);
        QCOMPARE(format_ipv4(netmask_from_prefix(prefix)), netmask);
        QCOMPARE(format_ipv4(network_address(ip, prefix)), network);
        QCOMPARE(format_ipv4(broadcast_address(ip, prefix)), broadcast);
        QCOMPARE(network_text(*ipv4_network(ip, prefix)),
                 network + QLatin1Char('/') + QString::number(prefix));
    }

    void invalid_prefix_gives_no_network() {
        QVERIFY(!ipv4_network(0, -1));
        QVERIFY(!ipv4_network(0, 33));
        QVERIFY(is_valid_prefix(0) && is_valid_prefix(32));
    }

    void parse_network_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("network") << QStringLiteral("10.66.0.0/16")
                                 << QStringLiteral("10.66.0.0/16");
        QTest::newRow("host bits cleared")
            << QStringLiteral("10.66.0.5/16") << QStringLiteral("10.66.0.0/16");
        QTest::newRow("no prefix") << QStringLiteral("10.66.0.0") << QString();
        QTest::newRow("prefix 33") << QStringLiteral("10.66.0.0/33") << QString();
        QTest::newRow("prefix not a number") << QStringLiteral("10.66.0.0/x") << QString();
        QTest::newRow("empty prefix") << QStringLiteral("10.66.0.0/") << QString();
        QTest::newRow("bad address") << QStringLiteral("10.66.0/16") << QString();
        QTest::newRow("two slashes") << QStringLiteral("10.66.0.0/16/8") << QString();
    }

    void parse_network() {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        const std::optional<Ipv4Network> network = parse_ipv4_network(text);
        QCOMPARE(network ? network_text(*network) : QString(), normalised);
    }

    void overlap_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("overlap");
        QTest::newRow("same") << QStringLiteral("10.66.66.0/24") << QStringLiteral("10.66.66.0/24")
                              << true;
        QTest::newRow("inside wider")
            << QStringLiteral("10.66.66.0/24") << QStringLiteral("10.66.0.0/16") << true;
        QTest::newRow("wider first")
            << QStringLiteral("10.66.0.0/16") << QStringLiteral("10.66.66.0/24") << true;
        QTest::newRow("neighbours")
            << QStringLiteral("10.66.66.0/24") << QStringLiteral("10.66.67.0/24") << false;
        QTest::newRow("apart") << QStringLiteral("10.66.66.0/24")
                               << QStringLiteral("192.168.1.0/24") << false;
    }

    void overlap() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, overlap);
        QCOMPARE(networks_overlap(*parse_ipv4_network(a), *parse_ipv4_network(b)), overlap);
    }
};

QTEST_GUILESS_MAIN(TestIpv4)
#include "test_ipv4.moc"
