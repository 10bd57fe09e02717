#include "base/error.h"
#include "model/mac_address.h"
#include "model/reservations.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

class TestReservations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalize_mac_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        const QString ok;
        QTest::newRow("colons") << u"aa:bb:cc:dd:ee:ff"_s << u"AA-BB-CC-DD-EE-FF"_s << ok;
        QTest::newRow("bare") << u"AABBCCDDEEFF"_s << u"AA-BB-CC-DD-EE-FF"_s << ok;
        QTest::newRow("dashes") << u" aa-bb-cc-dd-ee-ff "_s << u"AA-BB-CC-DD-EE-FF"_s << ok;
        QTest::newRow("blanks inside") << u"aa bb:cc:dd:ee:ff"_s << u""_s << MAC_FORMAT_ERROR;
        QTest::newRow("empty") << u"   "_s << u""_s << ok;
        QTest::newRow("five pairs") << u"aa:bb:cc:dd:ee"_s << u""_s << MAC_FORMAT_ERROR;
        QTest::newRow("not hex") << u"GG:bb:cc:dd:ee:ff"_s << u""_s << MAC_HEX_ERROR;
        QTest::newRow("three digits") << u"AAA-B-CC-DD-EE-FF"_s << u""_s << MAC_HEX_ERROR;
    }

    void normalize_mac() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        if (error.isEmpty()) {
            QCOMPARE(korvane::normalize_mac(input), expected);
            return;
        }
        try {
            korvane::normalize_mac(input);
            QFAIL("no error raised");
        } catch (const Error& e) {
            QCOMPARE(e.message(), error);
        }
    }

    void normalize_drops_bad_records_keeps_first_mac_and_sorts_as_text() {
        const Json stored = Json::parse(R"([
            {"hostname": " pi ", "mac": "aa:bb:cc:dd:ee:01", "ip": "10.66.66.99"},
            {"hostname": "dup", "mac": "AA-BB-CC-DD-EE-01", "ip": "10.66.66.5"},
            {"hostname": "cam", "mac": "AABBCCDDEE02", "ip": "10.66.66.110"},
            {"hostname": "bad ip", "mac": "AA-BB-CC-DD-EE-03", "ip": "10.66.66.1000"},
            {"hostname": "no mac", "mac": "", "ip": "10.66.66.7"},
            "not a record",
            {"mac": "AA-BB-CC-DD-EE-04", "ip": "10.66.66.110"}
        ])");
        const std::vector<DhcpReservation> expected{
            {QStringLiteral("cam"), QStringLiteral("AA-BB-CC-DD-EE-02"),
             QStringLiteral("10.66.66.110")},
            {QString(), QStringLiteral("AA-BB-CC-DD-EE-04"), QStringLiteral("10.66.66.110")},
            {QStringLiteral("pi"), QStringLiteral("AA-BB-CC-DD-EE-01"),
             QStringLiteral("10.66.66.99")},
        };
        QVERIFY(normalize_reservations(stored) == expected);
        QVERIFY(normalize_reservations(Json::object()).empty());
        QVERIFY(reservations_to_json(expected).dump() ==
                R"([{"hostname":"cam","mac":"AA-BB-CC-DD-EE-02","ip":"10.66.66.110"},)"
                R"({"hostname":"","mac":"AA-BB-CC-DD-EE-04","ip":"10.66.66.110"},)"
                R"({"hostname":"pi","mac":"AA-BB-CC-DD-EE-01","ip":"10.66.66.99"}])");
    }

    void filter_keeps_reservations_of_the_lab_network() {
        const std::vector<DhcpReservation> records{
            {QString(), QStringLiteral("AA-BB-CC-DD-EE-01"), QStringLiteral("10.66.66.110")},
            {QString(), QStringLiteral("AA-BB-CC-DD-EE-02"), QStringLiteral("10.77.77.110")},
        };
        const ReservationFilter inside =
            reservations_in_network(records, QStringLiteral("10.66.66.1"), 24);
        QCOMPARE(inside.kept.size(), size_t(1));
        QCOMPARE(inside.kept.front().ip, QStringLiteral("10.66.66.110"));
        QCOMPARE(inside.left_out, 1);
        QCOMPARE(inside.subnet, QStringLiteral("10.66.66.0/24"));
        QCOMPARE(reservation_filter_log_lines(inside),
                 QStringList{u"DHCP foglalás szűrés: 1 db kívül esett az aktuális lab hálózaton "
                             u"(10.66.66.0/24)"_s});

        const ReservationFilter no_host = reservations_in_network(records, QString(), 24);
        QCOMPARE(no_host.kept.size(), size_t(2));
        QCOMPARE(no_host.left_out, 0);
        QVERIFY(reservation_filter_log_lines(no_host).isEmpty());
    }

    void filter_leaves_out_the_lab_host_network_and_broadcast() {
        const std::vector<DhcpReservation> list = normalize_reservations(Json::parse(R"([
            {"hostname": "host", "mac": "AA-BB-CC-DD-EE-01", "ip": "10.66.66.1"},
            {"hostname": "net", "mac": "AA-BB-CC-DD-EE-02", "ip": "10.66.66.0"},
            {"hostname": "bcast", "mac": "AA-BB-CC-DD-EE-03", "ip": "10.66.66.255"},
            {"hostname": "pi", "mac": "AA-BB-CC-DD-EE-04", "ip": "10.66.66.110"},
            {"hostname": "away", "mac": "AA-BB-CC-DD-EE-05", "ip": "10.77.77.1"}])"));
        const ReservationFilter filter =
            reservations_in_network(list, QStringLiteral(" 10.66.66.1 "), 24);
        QCOMPARE(filter.kept.size(), size_t(1));
        QCOMPARE(filter.kept.front().hostname, u"pi"_s);
        QCOMPARE(filter.left_out, 1);
        // In the normal form's text order of the addresses.
        QCOMPARE(reservation_filter_log_lines(filter),
                 (QStringList{
                     u"DHCP foglalás kihagyva (host/hálózati/broadcast cím): AA-BB-CC-DD-EE-02 -> "
                     u"10.66.66.0"_s,
                     u"DHCP foglalás kihagyva (host/hálózati/broadcast cím): AA-BB-CC-DD-EE-01 -> "
                     u"10.66.66.1"_s,
                     u"DHCP foglalás kihagyva (host/hálózati/broadcast cím): AA-BB-CC-DD-EE-03 -> "
                     u"10.66.66.255"_s,
                     u"DHCP foglalás szűrés: 1 db kívül esett az aktuális lab hálózaton "
                     u"(10.66.66.0/24)"_s}));
    }

    void save_data() {
        QTest::addColumn<QString>("hostname");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("lab_host");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("stored"); // hostname|mac|ip in normal order
        const QString lab = u"10.66.66.1"_s;
        const QString cam = u"cam|AA-BB-CC-DD-EE-01|10.66.66.120"_s;
        QTest::newRow("new, colons")
            << u" pi "_s << u"aa:bb:cc:dd:ee:ff"_s << u"10.66.66.110"_s << lab << QString()
            << QStringList{u"DHCP foglalás mentve: AA-BB-CC-DD-EE-FF -> 10.66.66.110"_s}
            << QStringList{u"pi|AA-BB-CC-DD-EE-FF|10.66.66.110"_s, cam};
        QTest::newRow("same MAC overwrites")
            << u"kamera"_s << u"aa-bb-cc-dd-ee-01"_s << u"10.66.66.111"_s << lab << QString()
            << QStringList{u"DHCP foglalás frissítve: AA-BB-CC-DD-EE-01 -> 10.66.66.111"_s}
            << QStringList{u"kamera|AA-BB-CC-DD-EE-01|10.66.66.111"_s};
        QTest::newRow("same address, other MAC: saved with a note")
            << u"pi"_s << u"AABBCCDDEEFF"_s << u"10.66.66.120"_s << lab << QString()
            << QStringList{u"DHCP foglalás mentve: AA-BB-CC-DD-EE-FF -> 10.66.66.120"_s,
                           u"Megjegyzés: 10.66.66.120 foglalva ehhez is: AA-BB-CC-DD-EE-01"_s}
            << QStringList{cam, u"pi|AA-BB-CC-DD-EE-FF|10.66.66.120"_s};
        QTest::newRow("outside the lab and in no pool")
            << QString() << u"AA-BB-CC-DD-EE-02"_s << u"10.77.77.5"_s << lab << QString()
            << QStringList{u"DHCP foglalás mentve: AA-BB-CC-DD-EE-02 -> 10.77.77.5"_s}
            << QStringList{cam, u"|AA-BB-CC-DD-EE-02|10.77.77.5"_s};
        QTest::newRow("lab host") << u"pi"_s << u"AA-BB-CC-DD-EE-02"_s << u"10.66.66.1"_s << lab
                                  << u"A lab saját host címe nem foglalható le: 10.66.66.1"_s
                                  << QStringList{} << QStringList{cam};
        QTest::newRow("lab network") << u"pi"_s << u"AA-BB-CC-DD-EE-02"_s << u"10.66.66.0"_s << lab
                                     << u"A lab hálózati címe nem foglalható le: 10.66.66.0"_s
                                     << QStringList{} << QStringList{cam};
        QTest::newRow("lab broadcast")
            << u"pi"_s << u"AA-BB-CC-DD-EE-02"_s << u" 10.66.66.255"_s << lab
            << u"A lab broadcast címe nem foglalható le: 10.66.66.255"_s << QStringList{}
            << QStringList{cam};
        QTest::newRow("no lab host: nothing to refuse")
            << u"pi"_s << u"AA-BB-CC-DD-EE-02"_s << u"10.66.66.1"_s << u"n/a"_s << QString()
            << QStringList{u"DHCP foglalás mentve: AA-BB-CC-DD-EE-02 -> 10.66.66.1"_s}
            << QStringList{u"pi|AA-BB-CC-DD-EE-02|10.66.66.1"_s, cam};
        QTest::newRow("empty MAC") << u"pi"_s << u"  "_s << u"10.66.66.110"_s << lab
                                   << MAC_FORMAT_ERROR << QStringList{} << QStringList{cam};
        QTest::newRow("bad MAC") << u"pi"_s << u"GG:BB:CC:DD:EE:FF"_s << u"10.66.66.110"_s << lab
                                 << MAC_HEX_ERROR << QStringList{} << QStringList{cam};
        QTest::newRow("bad address")
            << u"pi"_s << u"AA-BB-CC-DD-EE-02"_s << u"10.66.66.300 "_s << lab
            << u"Érvénytelen IPv4 cím: 10.66.66.300"_s << QStringList{} << QStringList{cam};
    }

    void save() {
        QFETCH(QString, hostname);
        QFETCH(QString, mac);
        QFETCH(QString, ip);
        QFETCH(QString, lab_host);
        QFETCH(QString, error);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, stored);
        const std::vector<DhcpReservation> before{
            {u"cam"_s, u"AA-BB-CC-DD-EE-01"_s, u"10.66.66.120"_s}};
        const ReservationSave saved =
            apply_reservation_form(before, ReservationForm{hostname, mac, ip}, lab_host, 24);
        QCOMPARE(saved.error, error);
        if (!saved.ok()) {
            QVERIFY(saved.list.empty());
            return;
        }
        QCOMPARE(reservation_saved_lines(saved), lines);
        QStringList records;
        for (const DhcpReservation& record : saved.list) {
            records << QStringList{record.hostname, record.mac, record.ip}.join(u'|');
        }
        QCOMPARE(records, stored);
    }

    void delete_removes_every_record_of_the_mac() {
        std::vector<DhcpReservation> list{
            {u"a"_s, u"AA-BB-CC-DD-EE-01"_s, u"10.66.66.110"_s},
            {u"b"_s, u"AA-BB-CC-DD-EE-02"_s, u"10.66.66.111"_s},
        };
        QCOMPARE(remove_reservations_of_mac(list, u"aa-bb-cc-dd-ee-01"_s), 1);
        QCOMPARE(list.size(), size_t(1));
        QCOMPARE(list.front().hostname, u"b"_s);
        QCOMPARE(remove_reservations_of_mac(list, u"AA-BB-CC-DD-EE-09"_s), 0);
        QCOMPARE(remove_reservations_of_mac(list, u"AA-BB-CC-DD-EE-02"_s), 1);
        QCOMPARE(reservations_to_json(list).dump(), std::string("[]"));
    }
};

QTEST_GUILESS_MAIN(TestReservations)
#include "test_reservations.moc"
