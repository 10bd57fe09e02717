#include "model/newest_lease.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

// One read of the leases: whether the lab ran, and the rows in the order the server lists them
// (sorted by address).
struct Read {
    bool lab_running = true;
    std::vector<LeaseSighting> rows;
};
using Reads = std::vector<Read>;
using Newest = std::optional<LeaseSighting>;

const LeaseSighting PI{u"raspberrypi"_s, u"10.66.66.100"_s, u"B8-27-EB-12-34-56"_s};
const LeaseSighting ESP{u"esp32"_s, u"10.66.66.101"_s, u"24-0A-C4-00-00-01"_s};
const LeaseSighting CAM{u"ipcam"_s, u"10.66.66.99"_s, u"00-11-22-33-44-55"_s};

LeaseSighting with_host(LeaseSighting lease, const QString& host) {
    lease.hostname = host;
    return lease;
}

} // namespace

Q_DECLARE_METATYPE(Reads)
Q_DECLARE_METATYPE(Newest)

class TestNewestLease : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void follows_the_reads_data() {
        QTest::addColumn<Reads>("reads");
        QTest::addColumn<Newest>("newest");
        QTest::newRow("nothing listed") << Reads{{true, {}}} << Newest();
        QTest::newRow("first lease") << Reads{{true, {PI}}} << Newest(PI);
        // The camera sorts first, yet it came last.
        QTest::newRow("a later lease listed before the earlier")
            << Reads{{true, {PI}}, {true, {CAM, PI}}} << Newest(CAM);
        QTest::newRow("a later lease listed after the earlier")
            << Reads{{true, {CAM}}, {true, {CAM, PI}}} << Newest(PI);
        QTest::newRow("several new in one read: the last listed")
            << Reads{{true, {CAM, PI, ESP}}} << Newest(ESP);
        QTest::newRow("unchanged reads keep it")
            << Reads{{true, {PI}}, {true, {CAM, PI}}, {true, {CAM, PI}}, {true, {CAM, PI}}}
            << Newest(CAM);
        QTest::newRow("newest gone: the one before it")
            << Reads{{true, {PI}}, {true, {PI, ESP}}, {true, {PI}}} << Newest(PI);
        QTest::newRow("every lease gone") << Reads{{true, {PI}}, {true, {}}} << Newest();
        QTest::newRow("a lease that left and came back is not new again")
            << Reads{{true, {PI}}, {true, {PI, ESP}}, {true, {ESP}}, {true, {PI, ESP}}}
            << Newest(ESP);
        QTest::newRow("host name sent later shows")
            << Reads{{true, {with_host(PI, QString())}}, {true, {PI}}} << Newest(PI);
        // Another notation of the same MAC is the same lease.
        QTest::newRow("same lease, other MAC notation")
            << Reads{{true, {PI}},
                     {true, {CAM}},
                     {true, {CAM, {PI.hostname, u" 10.66.66.100"_s, u"b8:27:eb:12:34:56"_s}}}}
            << Newest(CAM);
        QTest::newRow("same MAC, new address")
            << Reads{{true, {PI}}, {true, {CAM, {PI.hostname, u"10.66.66.120"_s, PI.mac}}}}
            << Newest(LeaseSighting{PI.hostname, u"10.66.66.120"_s, PI.mac});
        QTest::newRow("no lab: nothing") << Reads{{false, {PI}}} << Newest();
        QTest::newRow("lab stopped") << Reads{{true, {PI}}, {false, {}}} << Newest();
        // The new lab sees both at once, so the one listed last is the newest, not the one
        // that came last in the lab before.
        QTest::newRow("the next lab starts over")
            << Reads{{true, {PI}}, {true, {CAM, PI}}, {false, {}}, {true, {CAM, PI}}} << Newest(PI);
    }

    void follows_the_reads() {
        QFETCH(Reads, reads);
        QFETCH(Newest, newest);
        NewestLease state;
        for (const Read& read : reads) {
            state = follow_newest_lease(state, read.lab_running, read.rows);
        }
        QCOMPARE(state.lease, newest);
    }

    void texts_data() {
        QTest::addColumn<Newest>("lease");
        QTest::addColumn<QString>("text");
        QTest::newRow("none yet") << Newest() << u"Még nincs kiosztás"_s;
        QTest::newRow("named") << Newest(PI)
                               << u"Legújabb: raspberrypi · 10.66.66.100 · B8-27-EB-12-34-56"_s;
        QTest::newRow("without host name")
            << Newest(with_host(CAM, u"  "_s))
            << u"Legújabb: (nincs hostnév) · 10.66.66.99 · 00-11-22-33-44-55"_s;
    }

    void texts() {
        QFETCH(Newest, lease);
        QFETCH(QString, text);
        QCOMPARE(newest_lease_text(lease), text);
    }

    void count_text() {
        QCOMPARE(lease_count_text(0), u"Kiosztások: 0 db"_s);
        QCOMPARE(lease_count_text(12), u"Kiosztások: 12 db"_s);
    }
};

QTEST_GUILESS_MAIN(TestNewestLease)
#include "test_newest_lease.moc"
