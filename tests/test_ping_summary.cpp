#include "model/ping_summary.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

const QString IP = u"10.77.77.113"_s;

// iputils 20221126 (Debian 12), four answers on a lab cable.
const QString ANSWERED = uR"(PING 10.77.77.113 (10.77.77.113) 56(84) bytes of data.
64 bytes from 10.77.77.113: icmp_seq=1 ttl=64 time=0.431 ms
64 bytes from 10.77.77.113: icmp_seq=2 ttl=64 time=0.398 ms
64 bytes from 10.77.77.113: icmp_seq=3 ttl=64 time=0.405 ms
64 bytes from 10.77.77.113: icmp_seq=4 ttl=64 time=0.412 ms

--- 10.77.77.113 ping statistics ---
4 packets transmitted, 4 received, 0% packet loss, time 3054ms
rtt min/avg/max/mdev = 0.398/0.411/0.431/0.012 ms)"_s;

// Nothing on the cable answers.
const QString SILENT = uR"(PING 10.77.77.113 (10.77.77.113) 56(84) bytes of data.

--- 10.77.77.113 ping statistics ---
4 packets transmitted, 0 received, 100% packet loss, time 3079ms)"_s;

// The neighbour never answers ARP: errors beside the loss, and iputils' "pipe" line.
const QString UNREACHABLE = uR"(PING 10.77.77.113 (10.77.77.113) 56(84) bytes of data.
From 10.77.77.1 icmp_seq=1 Destination Host Unreachable
From 10.77.77.1 icmp_seq=2 Destination Host Unreachable
From 10.77.77.1 icmp_seq=3 Destination Host Unreachable

--- 10.77.77.113 ping statistics ---
4 packets transmitted, 0 received, +3 errors, 100% packet loss, time 3062ms
pipe 3)"_s;

// One echo lost on the way, answers over a slow link.
const QString PARTIAL = uR"(--- 10.77.77.113 ping statistics ---
4 packets transmitted, 3 received, 25% packet loss, time 3005ms
rtt min/avg/max/mdev = 12.113/14.861/18.020/2.452 ms)"_s;

// A switch looping the frames back: duplicates beside the answers.
const QString DUPLICATES = uR"(64 bytes from 10.77.77.113: icmp_seq=1 ttl=64 time=0.044 ms
64 bytes from 10.77.77.113: icmp_seq=1 ttl=64 time=0.051 ms (DUP!)

--- 10.77.77.113 ping statistics ---
4 packets transmitted, 4 received, +4 duplicates, 0% packet loss, time 3060ms
rtt min/avg/max/mdev = 0.041/0.048/0.060/0.006 ms)"_s;

// busybox ping (a router's or a container's).
const QString BUSYBOX = uR"(PING 10.77.77.113 (10.77.77.113): 56 data bytes
64 bytes from 10.77.77.113: seq=0 ttl=64 time=0.812 ms

--- 10.77.77.113 ping statistics ---
4 packets transmitted, 4 packets received, 0% packet loss
round-trip min/avg/max = 0.512/0.690/0.812 ms)"_s;

// iputils built with its translations, under a German locale.
const QString GERMAN = uR"(PING 10.77.77.113 (10.77.77.113) 56(84) Bytes an Daten.
64 Bytes von 10.77.77.113: icmp_seq=1 ttl=64 Zeit=0.412 ms

--- 10.77.77.113 ping-Statistik ---
4 Pakete übertragen, 4 empfangen, 0% Paketverlust, Zeit 3004ms
rtt min/avg/max/mdev = 0.398/0.411/0.431/0.012 ms)"_s;

} // namespace

class TestPingSummary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void summary_lines_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("line");
        QTest::newRow("answered") << ANSWERED << 0
                                  << u"Ping 10.77.77.113: 4/4 válasz, átlag 0.4 ms"_s;
        QTest::newRow("silent") << SILENT << 1 << u"Ping 10.77.77.113: 0/4 válasz"_s;
        QTest::newRow("unreachable") << UNREACHABLE << 1 << u"Ping 10.77.77.113: 0/4 válasz"_s;
        QTest::newRow("partial, slow")
            << PARTIAL << 0 << u"Ping 10.77.77.113: 3/4 válasz, átlag 14.9 ms"_s;
        QTest::newRow("duplicates, fast")
            << DUPLICATES << 0 << u"Ping 10.77.77.113: 4/4 válasz, átlag 0.048 ms"_s;
        QTest::newRow("busybox") << BUSYBOX << 0
                                 << u"Ping 10.77.77.113: 4/4 válasz, átlag 0.7 ms"_s;
        QTest::newRow("windows line ends") << QString(ANSWERED).replace(u"\n"_s, u"\r\n"_s) << 0
                                           << u"Ping 10.77.77.113: 4/4 válasz, átlag 0.4 ms"_s;
        // What cannot be read names how ping ended instead of guessing.
        QTest::newRow("german") << GERMAN << 0
                                << u"Ping 10.77.77.113: nincs összesítés (kilépési kód: 0)"_s;
        QTest::newRow("no network")
            << QString() << 2 << u"Ping 10.77.77.113: nincs összesítés (kilépési kód: 2)"_s;
        QTest::newRow("count out of range")
            << u"99999999999 packets transmitted, 4 received, 0% packet loss"_s << 0
            << u"Ping 10.77.77.113: nincs összesítés (kilépési kód: 0)"_s;
        // A round-trip line without the count line before it says nothing about the answers.
        QTest::newRow("round trip only")
            << u"rtt min/avg/max/mdev = 0.398/0.411/0.431/0.012 ms"_s << 0
            << u"Ping 10.77.77.113: nincs összesítés (kilépési kód: 0)"_s;
        // A reply whose text happens to look like a count line is not one: counts start a line.
        QTest::newRow("count inside a line")
            << u"From 10.77.77.1: 4 packets transmitted, 4 received"_s << 1
            << u"Ping 10.77.77.113: nincs összesítés (kilépési kód: 1)"_s;
    }

    void summary_lines() {
        QFETCH(QString, output);
        QFETCH(int, exit_code);
        QFETCH(QString, line);
        QCOMPARE(ping_outcome_line(IP, exit_code, output), line);
    }

    void parsed_totals_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("transmitted");
        QTest::addColumn<int>("received");
        QTest::addColumn<double>("average"); // negative: none
        QTest::newRow("answered") << ANSWERED << 4 << 4 << 0.411;
        QTest::newRow("silent") << SILENT << 4 << 0 << -1.0;
        QTest::newRow("partial") << PARTIAL << 4 << 3 << 14.861;
        QTest::newRow("busybox") << BUSYBOX << 4 << 4 << 0.690;
    }

    void parsed_totals() {
        QFETCH(QString, output);
        QFETCH(int, transmitted);
        QFETCH(int, received);
        QFETCH(double, average);
        const std::optional<PingSummary> summary = parse_ping_summary(output);
        QVERIFY(summary);
        QCOMPARE(summary->transmitted, transmitted);
        QCOMPARE(summary->received, received);
        QCOMPARE(summary->average_ms.has_value(), average >= 0);
        if (average >= 0) {
            QCOMPARE(*summary->average_ms, average);
        }
    }
};

QTEST_MAIN(TestPingSummary)
#include "test_ping_summary.moc"
