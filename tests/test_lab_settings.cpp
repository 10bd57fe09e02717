/*
 * Checks whether a running lab already serves the settings the form asks for, and how empty router
 * and DNS fields are filled. The first check is table driven: each row holds a function that edits
 * a copy of one baseline lab, and the test compares the baseline with the edited copy in both
 * directions. Qt Test calls the _data slot first and then runs the test slot once for each row.
 * The second check hands form values straight to the fill rule and reads the values it returns.
 */
#include "model/lab_settings.h"

#include <QTest>
#include <functional>

using namespace korvane;

using SettingsChange = std::function<void(LabSettings&)>;
// Qt's meta type system must know this std::function type before addColumn and QFETCH can carry it
// in a test row.
Q_DECLARE_METATYPE(SettingsChange)

namespace {

// A lab on the second port that offers its host as the router.
LabSettings running_lab() {
    LabSettings settings;
    settings.adapter_alias = QStringLiteral("Ethernet 2");
    settings.form.offer_router = true;
    settings.form.router_ip = QStringLiteral("10.66.66.1");
    return settings;
}

} // namespace

class TestLabSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the running lab serves against what the form asks for now.
    void a_running_lab_serves_only_the_same_settings_data() {
        QTest::addColumn<SettingsChange>("change");
        QTest::addColumn<bool>("served");
        const auto row = [](const char* name, SettingsChange change, bool served) {
            QTest::newRow(name) << change << served;
        };
        row(
            "unchanged", [](LabSettings&) {}, true);
        row(
            "addresses with spaces",
            [](LabSettings& s) {
                s.form.host_ip = QStringLiteral(" 10.66.66.1 ");
                s.form.pool_end = QStringLiteral("10.66.66.150 ");
            },
            true);
        // The preset name changes here too, so this row also pins that a different preset alone
        // does not make the lab count as different.
        row(
            "the restore switch and the guard",
            [](LabSettings& s) {
                s.form.restore_on_stop = false;
                s.form.safety_guard = false;
                s.preset = QStringLiteral("Raspberry (SSH/SFTP)");
            },
            true);
        row(
            "an empty router field offers the host",
            [](LabSettings& s) { s.form.router_ip.clear(); }, true);
        row(
            "another network",
            [](LabSettings& s) {
                s.form.host_ip = QStringLiteral("10.77.77.1");
                s.form.pool_start = QStringLiteral("10.77.77.100");
                s.form.pool_end = QStringLiteral("10.77.77.150");
            },
            false);
        row(
            "another prefix", [](LabSettings& s) { s.form.prefix = 25; }, false);
        row(
            "another pool end",
            [](LabSettings& s) { s.form.pool_end = QStringLiteral("10.66.66.160"); }, false);
        row(
            "another lease time", [](LabSettings& s) { s.lease_seconds = 3600; }, false);
        row(
            "DHCP switched off", [](LabSettings& s) { s.form.dhcp_enabled = false; }, false);
        row(
            "no router offered", [](LabSettings& s) { s.form.offer_router = false; }, false);
        row(
            "a DNS server offered", [](LabSettings& s) { s.form.offer_dns = true; }, false);
        row(
            "another adapter",
            [](LabSettings& s) { s.adapter_alias = QStringLiteral("Ethernet 3"); }, false);
        row(
            "a form that does not validate",
            [](LabSettings& s) { s.form.pool_start = QStringLiteral("10.66.66.300"); }, false);
        // Three octets are not treated like an empty field: the text does not fall back to the
        // host, so the answer is no.
        row(
            "a router address that does not parse",
            [](LabSettings& s) { s.form.router_ip = QStringLiteral("10.66.66"); }, false);
    }

    void a_running_lab_serves_only_the_same_settings() {
        QFETCH(SettingsChange, change);
        QFETCH(bool, served);
        LabSettings wanted = running_lab();
        change(wanted);
        QCOMPARE(lab_serves_settings(running_lab(), wanted), served);
        // The answer must not depend on which side is the running lab, so an empty or broken field
        // is tried on both sides.
        QCOMPARE(lab_serves_settings(wanted, running_lab()), served);
    }

    void the_option_rule_fills_only_empty_checked_fields() {
        LabFormValues form;
        form.host_ip = QStringLiteral(" 10.88.88.1 ");
        form.offer_router = true;
        form.offer_dns = false;
        LabFormValues synced = with_synced_option_fields(form);
        QCOMPARE(synced.router_ip, QStringLiteral("10.88.88.1"));
        QCOMPARE(synced.dns_ip, QString());

        // A typed router stays although it differs from the host, while the still empty DNS field
        // takes the trimmed host as soon as its box is checked.
        form.router_ip = QStringLiteral("10.88.88.254");
        form.offer_dns = true;
        synced = with_synced_option_fields(form);
        QCOMPARE(synced.router_ip, QStringLiteral("10.88.88.254"));
        QCOMPARE(synced.dns_ip, QStringLiteral("10.88.88.1"));
    }
};

QTEST_APPLESS_MAIN(TestLabSettings)
#include "test_lab_settings.moc"
