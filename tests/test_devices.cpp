/*
 * Checks how leases, discovery rows and reservations merge into one device table, how a MAC
 * address gets its vendor name, and which hints, selections and port scan texts follow from the
 * data. Merge cases are written as piped strings, turned into model structs by small helpers,
 * merged, and flattened back to strings, so one comparison covers the winner, its note and the row
 * order together. Vendor lookups go through a registry shared by the whole process, so the slot
 * that swaps in its own has to hand the built-in one back before later slots run. It works without
 * a window and writes files only into a temporary folder.
 */
#include "base/error.h"
#include "model/device_views.h"
#include "model/devices.h"
#include "model/mac_address.h"
#include "model/mac_registry.h"
#include "model/mini_portscan.h"
#include "services/device_sources.h"
#include "services/file_write.h"
#include "services/mac_registry_files.h"

#include <QDateTime>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

// Rows written as "a|b|c|…" so that a merge case fits on one line.
QStringList fields(const QString& row) {
    return row.split(u'|');
}

// The fifth member of LeaseRow, which the dnsmasq case further down sets to true, keeps its
// default here, so a lease end such as 1717000000 reaches the note as plain text.
QList<LeaseRow> leases_from(const QStringList& rows) { // hostname|ip|mac|lease_end
    QList<LeaseRow> leases;
    for (const QString& row : rows) {
        const QStringList f = fields(row);
        leases << LeaseRow{f[0], f[1], f[2], f[3]};
    }
    return leases;
}

std::vector<DiscoveryRow> discovery_from(const QStringList& rows) { // source|ip|mac|last_seen
    std::vector<DiscoveryRow> discovery;
    for (const QString& row : rows) {
        const QStringList f = fields(row);
        // The second and fifth members stay empty. The fifth is the vendor, which has a test of
        // its own below.
        discovery.push_back(DiscoveryRow{f[0], {}, f[1], f[2], {}, f[3]});
    }
    return discovery;
}

// The MAC comes before the address here, the other way round than in a lease row. All parts are
// strings, so a swapped row would still compile and only show up as a failed merge.
std::vector<DhcpReservation> reservations_from(const QStringList& rows) { // hostname|mac|ip
    std::vector<DhcpReservation> reservations;
    for (const QString& row : rows) {
        const QStringList f = fields(row);
        reservations.push_back(DhcpReservation{f[0], f[1], f[2]});
    }
    return reservations;
}

QStringList shown(const std::vector<DeviceRow>& rows) { // source|hostname|ip|mac|note
    QStringList lines;
    for (const DeviceRow& row : rows) {
        lines << QStringList{row.source, row.hostname, row.ip, row.mac, row.note}.join(u'|');
    }
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row and reads its
// columns with QFETCH.
class TestDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void merge_data() {
        QTest::addColumn<QStringList>("leases");
        QTest::addColumn<QStringList>("discovery");
        QTest::addColumn<QStringList>("reservations");
        QTest::addColumn<QStringList>("rows");
        const QStringList none;
        // The colon form and the dashed form are the same MAC once normalised, so both rows fall
        // under one key. The lease wins, is shown in dashed upper case and keeps 1717000000
        // instead of the ARP time.
        QTest::newRow("lease beats ARP, keeps its lease end")
            << QStringList{u"pi|10.66.66.101|b8:27:eb:12:34:56|1717000000"_s}
            << QStringList{u"ARP|10.66.66.101|B8-27-EB-12-34-56|2024-05-29 10:00:00"_s} << none
            << QStringList{u"DHCP|pi|10.66.66.101|B8-27-EB-12-34-56|1717000000"_s};
        // A winner without a note borrows that of the row it displaced, here the ARP time. Its
        // source and hostname stay the lease's.
        QTest::newRow("lease without end takes the ARP time")
            << QStringList{u"pi|10.66.66.101|B8-27-EB-12-34-56|"_s}
            << QStringList{u"ARP|10.66.66.101|B8-27-EB-12-34-56|2024-05-29 10:00:00"_s} << none
            << QStringList{u"DHCP|pi|10.66.66.101|B8-27-EB-12-34-56|2024-05-29 10:00:00"_s};
        // Two names compete for one address and MAC: the lease's "pi" is shown, not the reserved
        // "raspberrypi", and "Fix IP" doesn't replace the lease end.
        QTest::newRow("reservation under a lease drops its note")
            << QStringList{u"pi|10.66.66.110|AA-BB-CC-DD-EE-FF|1717000000"_s} << none
            << QStringList{u"raspberrypi|AA-BB-CC-DD-EE-FF|10.66.66.110"_s}
            << QStringList{u"DHCP|pi|10.66.66.110|AA-BB-CC-DD-EE-FF|1717000000"_s};
        // The same pair with an empty lease end: the gap is filled with "Fix IP", the note a
        // reservation carries.
        QTest::newRow("kept lease without end takes the reservation note")
            << QStringList{u"pi|10.66.66.110|AA-BB-CC-DD-EE-FF|"_s} << none
            << QStringList{u"raspberrypi|AA-BB-CC-DD-EE-FF|10.66.66.110"_s}
            << QStringList{u"DHCP|pi|10.66.66.110|AA-BB-CC-DD-EE-FF|Fix IP"_s};
        // The key is the address together with the MAC, not the MAC alone, so .110 and .120 remain
        // two rows, ordered by address.
        QTest::newRow("reservation for a MAC leasing another address")
            << QStringList{u"pi|10.66.66.120|AA-BB-CC-DD-EE-FF|1717000000"_s} << none
            << QStringList{u"raspberrypi|AA-BB-CC-DD-EE-FF|10.66.66.110"_s}
            << QStringList{u"Foglalás|raspberrypi|10.66.66.110|AA-BB-CC-DD-EE-FF|Fix IP"_s,
                           u"DHCP|pi|10.66.66.120|AA-BB-CC-DD-EE-FF|1717000000"_s};
        // All rows share .101 but differ in MAC, so none is merged away. Sorting by MAC first
        // would give 01, 02, 03; the expected order is the reverse, because the source text (ARP,
        // DHCP, Foglalás) is compared before the MAC.
        QTest::newRow("one address, two MACs: by source, then MAC")
            << QStringList{u"b|10.66.66.101|AA-BB-CC-DD-EE-02|1"_s}
            << QStringList{u"ARP|10.66.66.101|AA-BB-CC-DD-EE-03|t"_s}
            << QStringList{u"a|AA-BB-CC-DD-EE-01|10.66.66.101"_s}
            << QStringList{u"ARP||10.66.66.101|AA-BB-CC-DD-EE-03|t"_s,
                           u"DHCP|b|10.66.66.101|AA-BB-CC-DD-EE-02|1"_s,
                           u"Foglalás|a|10.66.66.101|AA-BB-CC-DD-EE-01|Fix IP"_s};
        QTest::newRow("numeric address order, no address last")
            << QStringList{u"x|unknown|AA-BB-CC-DD-EE-01|"_s, u"y|10.66.66.9|AA-BB-CC-DD-EE-02|"_s}
            << QStringList{u"ARP|10.66.66.100|AA-BB-CC-DD-EE-03|t"_s} << none
            << QStringList{u"DHCP|y|10.66.66.9|AA-BB-CC-DD-EE-02|"_s,
                           u"ARP||10.66.66.100|AA-BB-CC-DD-EE-03|t"_s,
                           u"DHCP|x|unknown|AA-BB-CC-DD-EE-01|"_s};
        // An unknown source ranks below a reservation; between equals the later row wins.
        QTest::newRow("priorities of other sources")
            << none
            << QStringList{u"mDNS|10.66.66.50|AA-BB-CC-DD-EE-05|t1"_s,
                           u"|10.66.66.60|AA-BB-CC-DD-EE-06|t2"_s,
                           u"ARP|10.66.66.60|AA-BB-CC-DD-EE-06|t3"_s}
            << QStringList{u"cam|AA-BB-CC-DD-EE-05|10.66.66.50"_s}
            << QStringList{u"Foglalás|cam|10.66.66.50|AA-BB-CC-DD-EE-05|Fix IP"_s,
                           u"ARP||10.66.66.60|AA-BB-CC-DD-EE-06|t3"_s};
        // Empty input gives an empty list. The placeholder row seen in the window is not part of
        // the merge.
        QTest::newRow("all empty") << none << none << none << QStringList{};
    }

    void merge() {
        QFETCH(QStringList, leases);
        QFETCH(QStringList, discovery);
        QFETCH(QStringList, reservations);
        QFETCH(QStringList, rows);
        const std::vector<DeviceRow> merged = unified_device_rows(
            leases_from(leases), discovery_from(discovery), reservations_from(reservations));
        QCOMPARE(shown(merged), rows);
    }

    // The addresses .101 to .103 fix the row order, so the indices below are known. The discovery
    // row brings its own vendor, "Saját", which must survive: a lookup of 02-11-22-33-44-55 would
    // give VENDOR_LOCAL instead. The other two rows get their vendor from the MAC.
    void rows_are_coloured_by_source_and_carry_vendors() {
        const std::vector<DeviceRow> rows = unified_device_rows(
            leases_from({u"pi|10.66.66.101|b8:27:eb:12:34:56|1"_s}),
            {DiscoveryRow{u"ARP"_s, {}, u"10.66.66.102"_s, u"02-11-22-33-44-55"_s, u"Saját"_s, {}}},
            reservations_from({u"esp|24-A1-60-00-00-01|10.66.66.103"_s}));
        // A failed QCOMPARE returns from the slot, so checking the size first keeps the indexing
        // below within bounds.
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].tone(), DeviceTone::Lease);
        QCOMPARE(rows[0].vendor, u"Raspberry Pi"_s);
        QCOMPARE(rows[1].tone(), DeviceTone::Other);
        QCOMPARE(rows[1].vendor, u"Saját"_s);
        QCOMPARE(rows[2].tone(), DeviceTone::Reservation);
        QCOMPARE(rows[2].vendor, u"Espressif"_s);
    }

    void vendor_data() {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("vendor");
        // The second lowest bit of the first octet marks a locally administered address, which has
        // no registered owner. 0x02 has it set.
        QTest::newRow("locally administered") << u"02-11-22-33-44-55"_s << VENDOR_LOCAL;
        QTest::newRow("registry, 24 bits") << u"00-d0-ef-00-00-01"_s << u"IGT"_s;
        QTest::newRow("colons, lower case") << u"b8:27:eb:12:34:56"_s << u"Raspberry Pi"_s;
        QTest::newRow("bare digits") << u"dca632000001"_s << u"Raspberry Pi"_s;
        // 0x0c is 1100 in binary, so the local bit is clear: the address is global, and what is
        // missing is an owner.
        QTest::newRow("unknown, global") << u"0c-00-00-00-00-01"_s << VENDOR_UNKNOWN;
        QTest::newRow("kept table text") << u"08-00-27-00-00-01"_s << u"VirtualBox"_s;
        QTest::newRow("kept, absent from the registry") << u"3C-52-A1-00-00-01"_s << u"TP-Link"_s;
        // Seven hex digits decide here. This case and the next share 98-06-37 and differ in the
        // digit after it, 0 or A, which leads to two different owners.
        QTest::newRow("registry, 28 bits") << u"98-06-37-0A-BC-DE"_s << u"Zoleo Inc."_s;
        QTest::newRow("28 bits beside another block")
            << u"98-06-37-A0-00-01"_s << u"Angora Networks"_s;
        // Nine digits, 70-B3-D5-F2-F, pick the owner; the remaining three are the owner's to
        // assign.
        QTest::newRow("registry, 36 bits (MA-S)") << u"70-B3-D5-F2-F1-23"_s << u"TELEPLATFORMS"_s;
        // A block registered as Private, or to the Registration Authority as in the next case, has
        // an entry but no usable owner, so the answer is the same as for an unlisted prefix.
        QTest::newRow("Private block is no owner") << u"74-1A-E0-90-00-01"_s << VENDOR_UNKNOWN;
        QTest::newRow("Registration Authority block is no owner")
            << u"C8-2C-2B-F0-00-01"_s << VENDOR_UNKNOWN;
        // Three octets are not a complete MAC, yet they hold the 24 bits a vendor lookup needs.
        QTest::newRow("malformed, looked up raw") << u"b8:27:eb"_s << u"Raspberry Pi"_s;
        // 0x0e is 1110 in binary: the local bit is set, so the first octet settles the answer
        // although the rest is not hex.
        QTest::newRow("malformed, local bit") << u"0e:zz"_s << VENDOR_LOCAL;
        QTest::newRow("malformed, no hex") << u"zz"_s << VENDOR_UNKNOWN;
        // Blanks alone count as no address and give an empty vendor, not the unknown text.
        QTest::newRow("empty") << u"  "_s << QString();
    }

    void vendor() {
        QFETCH(QString, mac);
        QFETCH(QString, vendor);
        QCOMPARE(mac_vendor_name(mac), vendor);
    }

    // The fixed table named other owners than the registry for these ten prefixes.
    void registry_owner_mends_the_wrong_table_entries_data() {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("vendor");
        const std::pair<const char*, const char*> mended[] = {
            {"00-15-5D", "Microsoft Corporation"},
            {"00-16-3E", "Xensource, Inc."},
            {"F4-F5-D8", "Google, Inc."},
            {"B8-AC-6F", "Dell Inc."},
            {"E4-B9-7A", "Dell Inc."},
            {"B4-B5-2F", "Hewlett Packard"},
            {"BC-5F-F4", "ASRock Incorporation"},
            {"2C-F0-5D", "Micro-Star INTL CO., LTD."},
            {"3C-97-0E", "Wistron InfoComm(Kunshan)Co.,Ltd."},
            {"00-11-22", "CIMSYS Inc"},
        };
        for (const auto& [prefix, vendor] : mended) {
            // The prefix names the test row and, padded with -00-00-01, becomes the full MAC to
            // look up: "00-15-5D" turns into 00-15-5D-00-00-01.
            QTest::newRow(prefix) << QString::fromLatin1(prefix) + u"-00-00-01"_s
                                  << QString::fromUtf8(vendor);
        }
    }

    void registry_owner_mends_the_wrong_table_entries() {
        QFETCH(QString, mac);
        QFETCH(QString, vendor);
        QCOMPARE(mac_vendor_name(mac), vendor);
    }

    // The registry summary test below expects the same date, so newer built-in data means changing
    // both places.
    void built_in_registry_is_the_dated_ieee_data() {
        const MacRegistry& registry = builtin_mac_registry();
        QCOMPARE(registry.date(), u"2022-08-27"_s);
        QVERIFY2(registry.size() > 46000, qPrintable(QString::number(registry.size())));
    }

    // The compact form: the first of two lines for a prefix wins, a broken line costs only itself.
    void registry_text_data() {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("owner"); // empty: none
        QTest::newRow("24 bits") << u"AA-BB-CC-00-00-01"_s << u"Első"_s;
        QTest::newRow("28 bits first") << u"AA-BB-CC-D0-00-01"_s << u"Kisebb"_s;
        // The digits AABBCCD12001 match three entries of the sample text: AABBCC, AABBCCD and
        // AABBCCD12. The longest one has to win.
        QTest::newRow("36 bits first") << u"AA-BB-CC-D1-20-01"_s << u"Legkisebb"_s;
        // AABBCCD13 stands under IAB alone. AABBCCD12 is listed under both MA-S and IAB, and the
        // case above shows that MA-S answers first.
        QTest::newRow("IAB after MA-S") << u"AA-BB-CC-D1-30-01"_s << u"IAB blokk"_s;
        QTest::newRow("wrong length for its section") << u"11-22-33-40-00-00"_s << QString();
        QTest::newRow("no name skipped") << u"11-22-33-00-00-00"_s << QString();
        QTest::newRow("not hex skipped") << u"12-34-56-00-00-00"_s << QString();
        // 998877 stands above the first "##" heading and so belongs to no kind.
        QTest::newRow("before any section") << u"99-88-77-00-00-00"_s << QString();
    }

    void registry_text() {
        QFETCH(QString, mac);
        QFETCH(QString, owner);
        // The date in the first line ends up in date() and in the source text of a kind. Two lines
        // for AABBCC and the malformed lines are there for the cases above, so a change to this
        // text has to be checked against them.
        const MacRegistry registry = MacRegistry::from_text(
            u"# mac-registry 2030-01-02\n998877\tSehol\n## MA-L\nAABBCC\tElső\nAABBCC\tMásodik\n"
            u"11223340\tHibás\n112233\t\n12345G\tNem hex\n## MA-M\nAABBCCD\tKisebb\n"
            u"## MA-S\nAABBCCD12\tLegkisebb\n## IAB\nAABBCCD12\tMásik\nAABBCCD13\tIAB blokk\n"_s);
        QCOMPARE(registry.date(), u"2030-01-02"_s);
        QCOMPARE(registry.source(MacRegistryKind::MaM), u"beépített, 2030-01-02"_s);
        // The result of mac_value is dereferenced unchecked, so a case needs a well-formed MAC. No
        // owner becomes an empty string, which is how the rows spell it.
        QCOMPARE(registry.organisation(*mac_value(mac)).value_or(QString()), owner);
    }

    // The IEEE's own CSV replaces one kind: quoted names, no-owner rows, a broken file refused.
    void ieee_csv_replaces_its_kind() {
        // Inside a quoted field a comma is plain text and a doubled quote stands for one, so the
        // first name reads: Uj "Gyarto", Kft.
        const QString csv = u"Registry,Assignment,Organization Name,Organization Address\r\n"
                            u"MA-M,AABBCCE,\"Uj \"\"Gyarto\"\", Kft.\",\"Fo utca 1, Budapest\"\r\n"
                            u"MA-M,AABBCCF,Private,\r\n"
                            u"MA-M,AABBCC0,IEEE Registration Authority,\r\n"_s;
        const MacRegistry update = MacRegistry::from_ieee_csv(csv, MacRegistryKind::MaM);
        // Three data rows, one entry: Private and IEEE Registration Authority name no owner and
        // are not stored.
        QCOMPARE(update.size(MacRegistryKind::MaM), 1);
        MacRegistry registry =
            MacRegistry::from_text(u"## MA-L\nAABBCC\tRegi\n## MA-M\nAABBCCD\tKisebb\n"_s);
        registry.replace_kind(MacRegistryKind::MaM, update, u"mam.csv, 2030-01-02 10:00"_s);
        QCOMPARE(registry.organisation(*mac_value(u"AA-BB-CC-E0-00-01"_s)),
                 std::optional(u"Uj \"Gyarto\", Kft."_s));
        // The replaced kind's old rows are gone, the other kinds stay.
        QCOMPARE(registry.organisation(*mac_value(u"AA-BB-CC-D0-00-01"_s)),
                 std::optional(u"Regi"_s));
        // AABBCCF was the Private row, so MA-M has nothing for it and the lookup falls back to the
        // 24-bit owner.
        QCOMPARE(registry.organisation(*mac_value(u"AA-BB-CC-F0-00-01"_s)),
                 std::optional(u"Regi"_s));
        QCOMPARE(registry.source(MacRegistryKind::MaM), u"mam.csv, 2030-01-02 10:00"_s);
        // The text handed to from_text had no date line, so nothing follows the comma and the
        // blank.
        QCOMPARE(registry.source(MacRegistryKind::MaL), u"beépített, "_s);

        // In turn: short columns with a six-digit assignment, a quote left open, a header without
        // rows, and empty text. They must throw, since an empty registry returned instead would
        // wipe out the kind it replaces.
        for (const QString& broken :
             {u"Registry,Assignment\nMA-M,AABBCC,Rövid\n"_s, u"MA-M,AABBCCE,\"nyitva\n"_s,
              u"Registry,Assignment,Organization Name,Organization Address\n"_s, QString()}) {
            QVERIFY_THROWS_EXCEPTION(Error,
                                     MacRegistry::from_ieee_csv(broken, MacRegistryKind::MaM));
        }
    }

    // Files in app/config/ieee/ replace their own kind; a malformed one is named and ignored.
    void user_registry_files_replace_their_kind() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // With no file in the folder the registry pointer is null, which tells the caller there is
        // nothing to swap in.
        QVERIFY(read_user_mac_registry(folder.path()).registry == nullptr);
        // The prefix starts with 0C, whose local bit is clear; otherwise the lookup at the end of
        // this test would answer "local" without asking the registry.
        write_file_atomically(folder.filePath(u"oui.csv"_s),
                              "Registry,Assignment,Organization Name,Organization Address\n"
                              "MA-L,0CAABB,Uj Gyarto Kft.,Budapest\n");
        write_file_atomically(folder.filePath(u"mam.csv"_s), "MA-M,123,Rossz\n");
        const MacRegistryUpdate update = read_user_mac_registry(folder.path());
        QVERIFY(update.registry);
        QCOMPARE(update.log_lines.size(), 2);
        QVERIFY2(update.log_lines[0].contains(u"oui.csv betöltve (1 kiosztás)"_s),
                 qPrintable(update.log_lines[0]));
        QVERIFY2(update.log_lines[1].contains(u"mam.csv kihagyva (hibás sor: 1), a beépített "
                                              u"MA-M adat marad"_s),
                 qPrintable(update.log_lines[1]));
        const MacRegistry& registry = *update.registry;
        QCOMPARE(registry.organisation(*mac_value(u"0C-AA-BB-00-00-01"_s)),
                 std::optional(u"Uj Gyarto Kft."_s));
        // The built-in MA-L is replaced whole; the built-in MA-M stays.
        QVERIFY(!registry.organisation(*mac_value(u"00-D0-EF-00-00-01"_s)));
        QCOMPARE(registry.organisation(*mac_value(u"98-06-37-0A-BC-DE"_s)),
                 std::optional(u"Zoleo Inc."_s));
        // The two ends are compared and what follows "oui.csv, " is left open. When all kinds
        // share one source, as in the built-in registry, the summary names it once instead of kind
        // by kind.
        QVERIFY(mac_registry_summary(registry).startsWith(
            u"MAC gyártó-adatbázis: IEEE regiszter (MA-L: oui.csv, "_s));
        QVERIFY(mac_registry_summary(registry).endsWith(u"; IAB: beépített, 2022-08-27)"_s));
        QCOMPARE(mac_registry_summary(builtin_mac_registry()),
                 u"MAC gyártó-adatbázis: IEEE regiszter (beépített, 2022-08-27)"_s);

        // The lookups follow the registry handed to them.
        use_mac_registry(update.registry);
        QCOMPARE(mac_vendor_name(u"0C-AA-BB-00-00-01"_s), u"Uj Gyarto Kft."_s);
        // The registry in use outlives this slot: nullptr brings the built-in data back, without
        // which the slots that run later would look up vendors in the update.
        use_mac_registry(nullptr);
        QCOMPARE(mac_vendor_name(u"00-D0-EF-00-00-01"_s), u"IGT"_s);
    }

    void vendor_table_keeps_twenty_distinct_prefixes() {
        QSet<QString> prefixes;
        for (const MacVendor& entry : mac_vendor_table()) {
            const QString oui = QString::fromLatin1(entry.oui);
            // Six digits are cut into pairs and given a zero tail, as in B827EB to
            // B8-27-EB-00-00-00, so that the check and the lookup get a full MAC.
            const QString mac =
                QStringList{oui.mid(0, 2), oui.mid(2, 2), oui.mid(4, 2), u"00-00-00"_s}.join(u'-');
            QVERIFY2(oui.size() == 6 && is_dashed_mac(mac), entry.oui);
            QCOMPARE(mac_vendor_name(mac), entry.vendor);
            // A prefix listed twice counts once in the set, so the count of 20 also catches a
            // duplicate.
            prefixes.insert(oui);
        }
        QCOMPARE(prefixes.size(), 20);
    }

    void reselects_the_same_address_and_mac_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<int>("row"); // -1: none
        QTest::newRow("moved down") << u"10.66.66.102"_s << u"AA-BB-CC-DD-EE-02"_s << 2;
        QTest::newRow("MAC written differently")
            << u" 10.66.66.102 "_s << u"aa:bb:cc:dd:ee:02"_s << 2;
        // Two of the rows below have the address .101; the MAC ending in 03 picks index 1, so a
        // match on the address alone would be wrong.
        QTest::newRow("same address, other MAC")
            << u"10.66.66.101"_s << u"AA-BB-CC-DD-EE-03"_s << 1;
        QTest::newRow("lease gone") << u"10.66.66.105"_s << u"AA-BB-CC-DD-EE-05"_s << -1;
        // An empty identity matches no row, so a refresh without a selection selects nothing.
        QTest::newRow("nothing selected") << QString() << QString() << -1;
    }

    void reselects_the_same_address_and_mac() {
        QFETCH(QString, ip);
        QFETCH(QString, mac);
        QFETCH(int, row);
        // The second row is written in lower case and the case asks for it in upper case, so the
        // rows' own MACs have to be normalised as well as the wanted one.
        const std::vector<RowIdentity> rows = row_identities(leases_from({
            u"a|10.66.66.101|AA-BB-CC-DD-EE-01|"_s,
            u"b|10.66.66.101|aa-bb-cc-dd-ee-03|"_s,
            u"c|10.66.66.102|AA-BB-CC-DD-EE-02|"_s,
        }));
        const std::optional<qsizetype> found = row_to_reselect(rows, {ip, mac});
        QCOMPARE(found.value_or(-1), qsizetype(row));
    }

    // The count alone sets the tone. With no leases, the text also depends on the second argument:
    // whether the DHCP server runs.
    void lease_hint_follows_count_and_server() {
        QCOMPARE(lease_hint(2, true).tone, HintTone::Found);
        QVERIFY(lease_hint(2, true).text.startsWith(u"Kiosztások száma: 2 db."_s));
        QVERIFY(lease_hint(0, true).text.contains(u"A DHCP backend fut"_s));
        QVERIFY(lease_hint(0, false).text.contains(u"(DHCP backenddel)"_s));
        QCOMPARE(lease_hint(0, true).tone, HintTone::Empty);
        QCOMPARE(discovery_hint(3).text,
                 u"Felderített eszközök: 3 db (aktuális lab tartomány szűrés)."_s);
        QCOMPARE(discovery_hint(0).tone, HintTone::Empty);
    }

    // What a person reads of a lease's expiry; the raw value stays for the exports.
    void lease_expiry_reads_as_a_date_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("unix_seconds");
        QTest::addColumn<QString>("shown");
        // The expected text is formatted in local time as well, so the case holds in whatever time
        // zone the test runs.
        QTest::newRow("dnsmasq seconds")
            << u"1799083333"_s << true
            << QDateTime::fromSecsSinceEpoch(1799083333).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // dnsmasq writes 0 as the expiry of a lease that does not run out.
        QTest::newRow("dnsmasq infinite") << u"0"_s << true << u"korlátlan"_s;
        QTest::newRow("not a number") << u"soon"_s << true << u"soon"_s;
        // The same digits as in the first case: the flag decides whether they are a time, not how
        // they look.
        QTest::newRow("the Windows server's text") << u"1799083333"_s << false << u"1799083333"_s;
    }

    void lease_expiry_reads_as_a_date() {
        QFETCH(QString, raw);
        QFETCH(bool, unix_seconds);
        QFETCH(QString, shown);
        QCOMPARE(lease_expiry_text(raw, unix_seconds), shown);
    }

    // The device table's note of a dnsmasq lease is the readable date, not the seconds.
    void a_dnsmasq_lease_note_reads_as_a_date() {
        // The last member marks the lease end as Unix seconds. Without it the note would show the
        // bare "0".
        const LeaseRow lease{u"pi"_s, u"10.66.66.11"_s, u"DC-A6-32-01-02-03"_s, u"0"_s, true};
        const std::vector<DeviceRow> rows = unified_device_rows({lease}, {}, {});
        QCOMPARE(rows.size(), size_t(1));
        QVERIFY2(rows.front().note.contains(u"korlátlan"_s), qPrintable(rows.front().note));
    }

    // The first address wins, the second is the fallback, and with both empty there is no target.
    void portscan_target_and_message() {
        QCOMPARE(mini_portscan_target(u"10.66.66.120"_s, u"10.66.66.101"_s), u"10.66.66.120"_s);
        QCOMPARE(mini_portscan_target(QString(), u"10.66.66.101"_s), u"10.66.66.101"_s);
        QVERIFY(mini_portscan_target(QString(), QString()).isEmpty());
        QCOMPARE(mini_portscan_message(u"10.66.66.101"_s, {22}),
                 u"Nyitott portok (10.66.66.101): 22"_s);
        // Ports are listed in the order given, not sorted: 3389 stays ahead of 554.
        QCOMPARE(mini_portscan_message(u"10.66.66.101"_s, {22, 3389, 554}),
                 u"Nyitott portok (10.66.66.101): 22, 3389, 554"_s);
        QCOMPARE(mini_portscan_message(u"nincs"_s, {}),
                 u"Nem találtam nyitott portot a gyors listából ezen a címen: nincs"_s);
        // The order counts here too. The loopback test of the devices page listens on 8443, 8080
        // or 1883, so it relies on these three being in the list.
        QCOMPARE(mini_portscan_ports(),
                 (QList<quint16>{22, 23, 53, 80, 443, 445, 3389, 554, 1883, 8080, 8443}));
    }
};

// This main creates no GUI application, so the slots above must not make widgets. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDevices)
#include "test_devices.moc"
