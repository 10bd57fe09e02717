#include "model/mac_address.h"
#include "model/reservations.h"
#include "base/error.h"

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
        const Json list = reservations_to_json(records);
        const ReservationFilter inside =
            reservations_in_network(list, QStringLiteral("10.66.66.1"), 24);
        QCOMPARE(inside.kept.size(), size_t(1));
        QCOMPARE(inside.kept.front().ip, QStringLiteral("10.66.66.110"));
        QCOMPARE(inside.left_out, 1);
        QCOMPARE(inside.subnet, QStringLiteral("10.66.66.0/24"));

        const ReservationFilter no_host = reservations_in_network(list, QString(), 24);
        QCOMPARE(no_host.kept.size(), size_t(2));
        QCOMPARE(no_host.left_out, 0);
    }
};

QTEST_GUILESS_MAIN(TestReservations)
#include "test_reservations.moc"
