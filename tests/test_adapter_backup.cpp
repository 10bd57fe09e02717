/*
 * Checks the rules that protect an adapter's settings from before the lab when the adapter is
 * about to be changed again. The tests build the live state, the backup and the marker as plain
 * values and pass them to the model's functions, so no real adapter is involved. The first checks
 * recognise a live state as the lab's own, the next ones tie such a state to a backup by the
 * adapter's alias, and the decision table adds the marker and expects Save, Keep or Refuse. The
 * last test covers the text shown for a refusal.
 */
#include "model/adapter_backup.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

class TestAdapterBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lab_state_data() {
        QTest::addColumn<QString>("live");
        QTest::addColumn<bool>("expected");
        QTest::newRow("lab")
            << uR"({"alias":"E","dhcp":"Disabled","gateway":null,"dns":[],"ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})"_s
            << true;
        QTest::newRow("dhcp on")
            << uR"({"alias":"E","dhcp":"Enabled","gateway":null,"ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})"_s
            << false;
        QTest::newRow("gateway")
            << uR"({"alias":"E","dhcp":"Disabled","gateway":"10.66.66.254","ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})"_s
            << false;
        QTest::newRow("other prefix")
            << uR"({"alias":"E","dhcp":"Disabled","gateway":null,"ips":[{"IPAddress":"10.66.66.1","PrefixLength":16}]})"_s
            << false;
        // The lab's own address comes first in the list, so a check that looked at the first entry
        // alone would accept this adapter.
        QTest::newRow("two addresses")
            << uR"({"alias":"E","dhcp":"Disabled","ips":[{"IPAddress":"10.66.66.1","PrefixLength":24},{"IPAddress":"10.66.66.2","PrefixLength":24}]})"_s
            << false;
        // The empty gateway text counts as no gateway and DHCP is off, which leaves the address to
        // tell a user's static setup from the lab.
        QTest::newRow("user static")
            << uR"({"alias":"E","dhcp":"Disabled","gateway":"","ips":[{"IPAddress":"192.168.1.20","PrefixLength":24}]})"_s
            << false;
    }

    void lab_state() {
        QFETCH(QString, live);
        QFETCH(bool, expected);
        // The wanted address and prefix are the same for each row; the rows vary the live state
        // alone.
        QCOMPARE(is_lab_state(Json::parse(live.toStdString()), QStringLiteral("10.66.66.1"), 24),
                 expected);
    }

    // The live state is the lab's in all three calls, so the result hangs on the backup. Its alias
    // E matches adapter E, does not match F, and an empty backup has no alias to match.
    void abandoned_lab_needs_the_same_alias() {
        const Json live = Json::parse(
            R"({"alias":"E","dhcp":"Disabled","gateway":null,"ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})");
        const Json backup = Json::parse(R"({"alias":"E","dhcp":"Enabled","ips":[]})");
        QVERIFY(is_backup_of_abandoned_lab(backup, QStringLiteral("E"), live,
                                           QStringLiteral("10.66.66.1"), 24));
        QVERIFY(!is_backup_of_abandoned_lab(backup, QStringLiteral("F"), live,
                                            QStringLiteral("10.66.66.1"), 24));
        QVERIFY(!is_backup_of_abandoned_lab(Json::object(), QStringLiteral("E"), live,
                                            QStringLiteral("10.66.66.1"), 24));
    }

    void abandoned_lab_alias_ignores_case() {
        const Json live = Json::parse(
            R"({"alias":"LAN","dhcp":"Disabled","gateway":null,"ips":[{"IPAddress":"10.66.66.1","PrefixLength":24}]})");
        // This backup holds nothing but an alias, which shows that the match needs no other value
        // from it. "lan" and "LAN" count as the same adapter.
        QVERIFY(is_backup_of_abandoned_lab(Json{{"alias", "lan"}}, QStringLiteral("LAN"), live,
                                           QStringLiteral("10.66.66.1"), 24));
    }

    void backup_decisions_data() {
        QTest::addColumn<QString>("backup_alias"); // empty: no backup file
        QTest::addColumn<QString>("marker_alias"); // empty: no marker
        QTest::addColumn<QString>("alias");        // the adapter being changed
        QTest::addColumn<bool>("live_is_lab");     // the adapter carries the form's lab state
        QTest::addColumn<int>("expected");
        // The decisions travel through the table as int, so the enum needs no declaration as a
        // column type. The test converts the result in the same way before it compares.
        const int save = int(BackupDecision::Save);
        const int keep = int(BackupDecision::Keep);
        const int refuse = int(BackupDecision::Refuse);
        // Without a marker the earlier rule stands.
        QTest::newRow("first start") << ""
                                     << ""
                                     << "Ethernet 2" << false << save;
        // The live state is the lab's, yet the stored backup belongs to Wi-Fi. It says nothing
        // about Ethernet 2, so it does not stand in the way of a new save.
        QTest::newRow("backup of another adapter") << "Wi-Fi"
                                                   << ""
                                                   << "Ethernet 2" << true << save;
        // Saving here would replace the user's settings with the lab's own address, and a later
        // restore would bring back the lab. The old backup is therefore kept.
        QTest::newRow("lab left with the same form") << "Ethernet 2"
                                                     << ""
                                                     << "Ethernet 2" << true << keep;
        QTest::newRow("no marker, adapter not in the lab state") << "Ethernet 2"
                                                                 << ""
                                                                 << "Ethernet 2" << false << save;
        // A marker protects the backup of its adapter whatever the form shows.
        QTest::newRow("crash-left lab, another preset in the form")
            << "Ethernet 2"
            << "Ethernet 2"
            << "Ethernet 2" << false << keep;
        // Backup, marker and adapter each spell the name in a different case, so every comparison
        // on the way to Keep has to ignore case.
        QTest::newRow("marker alias in another case") << "Ethernet 2"
                                                      << "ETHERNET 2"
                                                      << "ethernet 2" << false << keep;
        // Saving Ethernet 3 would overwrite the settings Ethernet 2 still has to get back, and
        // keeping the old backup would leave Ethernet 3 without one. Refusing is the remaining
        // choice.
        QTest::newRow("another adapter while the marked one is not restored")
            << "Ethernet 2"
            << "Ethernet 2"
            << "Ethernet 3" << false << refuse;
        // The lab state of the second adapter changes nothing: while the marked adapter's backup
        // is waiting, the answer is still Refuse.
        QTest::newRow("another adapter in the lab state") << "Ethernet 2"
                                                          << "Ethernet 2"
                                                          << "Ethernet 3" << true << refuse;
        // A marker whose adapter the backup does not hold has nothing to protect.
        QTest::newRow("marker without its backup") << ""
                                                   << "Ethernet 2"
                                                   << "Ethernet 3" << false << save;
        // The marker names Ethernet 2 but the backup holds Ethernet 3, so the marker is passed
        // over and the rule without a marker applies: same alias and lab state give Keep.
        QTest::newRow("marker of another adapter than the backup") << "Ethernet 3"
                                                                   << "Ethernet 2"
                                                                   << "Ethernet 3" << true << keep;
    }

    void backup_decisions() {
        QFETCH(QString, backup_alias);
        QFETCH(QString, marker_alias);
        QFETCH(QString, alias);
        QFETCH(bool, live_is_lab);
        QFETCH(int, expected);
        // An empty alias in the row becomes an empty JSON object, which is how the decision is
        // told that there is no backup.
        const Json backup = backup_alias.isEmpty() ? Json::object()
                                                   : Json{{"alias", ss(backup_alias)},
                                                          {"dhcp", "Enabled"},
                                                          {"gateway", nullptr},
                                                          {"dns", Json::array()},
                                                          {"ips", Json::array()}};
        std::optional<LabMarker> marker;
        if (!marker_alias.isEmpty()) {
            marker = LabMarker{.alias = marker_alias, .host = u"10.77.0.1"_s, .prefix = 16};
        }
        // live_is_lab switches two values together, DHCP and the address. The gateway and the
        // prefix of 24 fit the lab in both cases.
        const Json live =
            Json{{"alias", ss(alias)},
                 {"dhcp", live_is_lab ? "Disabled" : "Enabled"},
                 {"gateway", nullptr},
                 {"dns", Json::array()},
                 {"ips", Json::array({{{"IPAddress", live_is_lab ? "10.66.66.1" : "192.168.1.5"},
                                       {"PrefixLength", 24}}})}};
        QCOMPARE(int(backup_decision(backup, marker, alias, live, u"10.66.66.1"_s, 24)), expected);
    }

    void refused_change_names_the_marked_adapter() {
        // The marker has just its alias set, since the text needs no more than the adapter's name.
        QCOMPARE(backup_refused_text(LabMarker{.alias = u"Ethernet 2"_s}),
                 u"Az előző lab adaptere (Ethernet 2) még nincs visszaállítva, a lab előtti "
                 u"mentése nem írható felül. Előbb állítsd vissza az adaptert."_s);
    }
};

QTEST_GUILESS_MAIN(TestAdapterBackup)
#include "test_adapter_backup.moc"
