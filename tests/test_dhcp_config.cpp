// The lab's DHCP server configuration, built once from the validated form for both servers: the
// network, the offered options, the lease time and the reservations the network keeps.
#include "model/dhcp_config.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

using Offer = std::optional<QString>;
// The form, router and dns columns of lab_plan_data hold these types, and QTest stores column
// values through Qt's metatype system, so both types are declared to it.
Q_DECLARE_METATYPE(korvane::LabFormValues)
Q_DECLARE_METATYPE(Offer)

namespace {

// Passed to lab_dhcp_plan and expected back unchanged as the plan's interface name; the space in
// it must survive.
const QString LAB = u"Ethernet 2"_s;

// One reservation per text, "hostname mac ip".
std::vector<DhcpReservation> reservations_from(const QStringList& records) {
    std::vector<DhcpReservation> list;
    for (const QString& record : records) {
        const QStringList fields = record.split(u' ');
        // The three fields are taken without a length check, so a record needs two single spaces;
        // a hostname containing a space would shift the MAC and the address.
        list.push_back({fields[0], fields[1], fields[2]});
    }
    return list;
}

// Turns reservations back into the text form that reservations_from reads, so a mismatch prints as
// plain strings and the order of the list is compared too.
QStringList describe(const std::vector<DhcpReservation>& list) {
    QStringList records;
    for (const DhcpReservation& reservation : list) {
        records << QStringList{reservation.hostname, reservation.mac, reservation.ip}.join(u' ');
    }
    return records;
}

// Sets the host and option fields and leaves the rest of the form, such as the prefix, at its
// defaults. Texts go in untrimmed, because trimming is part of what the rows test.
LabFormValues offering(const QString& host, bool router, const QString& router_field, bool dns,
                       const QString& dns_field) {
    LabFormValues form;
    form.host_ip = host;
    form.offer_router = router;
    form.router_ip = router_field;
    form.offer_dns = dns;
    form.dns_ip = dns_field;
    return form;
}

const QStringList STORED = {
    u"pi aa:bb:cc:dd:ee:01 10.66.66.110"_s,  u"cam AA-BB-CC-DD-EE-02 10.66.77.110"_s,
    u"host AA-BB-CC-DD-EE-03 10.66.66.1"_s,  u"bcast AA-BB-CC-DD-EE-04 10.66.66.255"_s,
    u"away AA-BB-CC-DD-EE-05 10.77.77.1"_s,  u"bad not-a-mac 10.66.66.120"_s,
    u"dup AA-BB-CC-DD-EE-01 10.66.66.111"_s,
};

const QString AT_HOST =
    u"DHCP foglalás kihagyva (host/hálózati/broadcast cím): AA-BB-CC-DD-EE-03 -> 10.66.66.1"_s;

} // namespace

class TestDhcpConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lab_plan_data() {
        QTest::addColumn<LabFormValues>("form");
        QTest::addColumn<int>("lease");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<Offer>("router");
        QTest::addColumn<Offer>("dns");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("skipped");

        QTest::newRow("no options, no reservations")
            << LabFormValues{} << 86400 << QStringList() << u"255.255.255.0"_s << Offer() << Offer()
            << QStringList() << QStringList();
        // A router field of blanks counts as empty and falls back to the host address, while the
        // typed DNS loses its surrounding spaces.
        QTest::newRow("router from the host, DNS typed")
            << offering(u"10.66.66.1"_s, true, u"  "_s, true, u" 1.1.1.1 "_s) << 3600
            << QStringList() << u"255.255.255.0"_s << Offer(u"10.66.66.1"_s) << Offer(u"1.1.1.1"_s)
            << QStringList() << QStringList();
        QTest::newRow("router typed, DNS from the host as typed")
            << offering(u" 10.66.66.1\t"_s, true, u"10.66.66.254"_s, true, QString()) << 600
            << QStringList() << u"255.255.255.0"_s << Offer(u"10.66.66.254"_s)
            << Offer(u"10.66.66.1"_s) << QStringList() << QStringList();
        QTest::newRow("options switched off offer nothing, whatever their fields hold")
            << offering(u"10.66.66.1"_s, false, u"10.66.66.254"_s, false, u"1.1.1.1"_s) << 86400
            << QStringList() << u"255.255.255.0"_s << Offer() << Offer() << QStringList()
            << QStringList();

        // Normal form: one record per MAC, sorted by address text; the lab's own addresses and
        // those outside the network are logged, not handed over.
        QTest::newRow("reservations inside and outside a /24")
            << LabFormValues{} << 86400 << STORED << u"255.255.255.0"_s << Offer() << Offer()
            << QStringList{u"pi AA-BB-CC-DD-EE-01 10.66.66.110"_s}
            << QStringList{AT_HOST,
                           u"DHCP foglalás kihagyva (host/hálózati/broadcast cím): "
                           u"AA-BB-CC-DD-EE-04 -> 10.66.66.255"_s,
                           u"DHCP foglalás szűrés: 2 db kívül esett az aktuális lab hálózaton "
                           u"(10.66.66.0/24)"_s};
        LabFormValues wide;
        wide.prefix = 16;
        QTest::newRow("the same reservations in a /16")
            << wide << 86400 << STORED << u"255.255.0.0"_s << Offer() << Offer()
            << QStringList{u"pi AA-BB-CC-DD-EE-01 10.66.66.110"_s,
                           u"bcast AA-BB-CC-DD-EE-04 10.66.66.255"_s,
                           u"cam AA-BB-CC-DD-EE-02 10.66.77.110"_s}
            << QStringList{AT_HOST, u"DHCP foglalás szűrés: 1 db kívül esett az aktuális lab "
                                    u"hálózaton (10.66.0.0/16)"_s};
    }

    void lab_plan() {
        QFETCH(LabFormValues, form);
        QFETCH(int, lease);
        QFETCH(QStringList, stored);
        QFETCH(QString, mask);
        QFETCH(Offer, router);
        QFETCH(Offer, dns);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, skipped);
        const LabValidation validation = validate_inputs(form);
        // The inputs are dereferenced next, so a form that fails validation must end the row here,
        // with its error text as the message.
        QVERIFY2(validation.ok(), qPrintable(validation.error));

        const LabDhcpPlan plan =
            lab_dhcp_plan(LAB, *validation.inputs, lease, reservations_from(stored));

        const DhcpConfig& config = plan.config;
        QCOMPARE(config.interface_name, LAB);
        // The bind address and the pool bounds are literals and not columns: the rows share one
        // host and the default pool. A row with another host would need columns for them.
        QCOMPARE(config.bind_ip, u"10.66.66.1"_s);
        QCOMPARE(config.subnet_mask, mask);
        QCOMPARE(config.pool_start, u"10.66.66.100"_s);
        QCOMPARE(config.pool_end, u"10.66.66.150"_s);
        QCOMPARE(config.lease_time_seconds, lease);
        QCOMPARE(config.router, router);
        QCOMPARE(config.dns, dns);
        QCOMPARE(describe(config.reservations), kept);
        QCOMPARE(plan.skipped, skipped);
    }
};

QTEST_GUILESS_MAIN(TestDhcpConfig)
#include "test_dhcp_config.moc"
