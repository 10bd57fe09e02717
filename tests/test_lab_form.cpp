/*
 * Checks the rules behind the lab form as plain functions on values, with no widgets involved. A
 * JSON profile is turned into form values, the form's raw text is validated into trimmed inputs
 * with a netmask, and the DHCP router and DNS offers are derived from the same form. The tables
 * fix which fault is reported when several are present, and which default takes the place of an
 * unusable profile value. The tests share no state: each slot builds its own form or profile.
 */
#include "base/error.h"
#include "model/default_lab_profile.h"
#include "model/lab_form.h"

#include <QTest>

using namespace korvane;

namespace {

// Sets just the four network fields. The others keep the defaults of LabFormValues, in which both
// offers are off, so the network rules are tested without router or DNS checks.
LabFormValues form_with(const QString& host, int prefix, const QString& start, const QString& end) {
    LabFormValues form;
    form.host_ip = host;
    form.prefix = prefix;
    form.pool_start = start;
    form.pool_end = end;
    return form;
}

// Throws on malformed text, so a typing mistake in a table row fails the test and does not pass as
// a profile full of defaults. Valid JSON that is no object, such as [], goes through unchanged.
Json profile_from(const char* text) {
    return Json::parse(text);
}

} // namespace

class TestLabForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The error column holds the exact message shown to the user. An empty one means that the form
    // must be accepted.
    void validate_inputs_rules_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("error");
        const QString net_error =
            QStringLiteral("A DHCP pool legyen ugyanabban a hálózatban mint a host IP");
        QTest::newRow("defaults") << QStringLiteral("10.66.66.1") << 24
                                  << QStringLiteral("10.66.66.100")
                                  << QStringLiteral("10.66.66.150") << QString();
        QTest::newRow("pool end in other /24")
            << QStringLiteral("10.66.66.1") << 24 << QStringLiteral("10.66.66.100")
            << QStringLiteral("10.66.67.20") << net_error;
        QTest::newRow("same pool within /23")
            << QStringLiteral("10.66.66.1") << 23 << QStringLiteral("10.66.66.100")
            << QStringLiteral("10.66.67.20") << QString();
        // Here the pool's end is inside the network and its start is not. Together with the row
        // for the end, this shows that both borders are checked.
        QTest::newRow("pool start in other network")
            << QStringLiteral("10.66.66.1") << 24 << QStringLiteral("10.66.65.100")
            << QStringLiteral("10.66.66.150") << net_error;
        QTest::newRow("start > end")
            << QStringLiteral("10.66.66.1") << 24 << QStringLiteral("10.66.66.150")
            << QStringLiteral("10.66.66.100") << QStringLiteral("A DHCP pool start > end");
        // The range includes both ends, so equal addresses make a valid pool of one.
        QTest::newRow("start equals end")
            << QStringLiteral("10.66.66.1") << 24 << QStringLiteral("10.66.66.100")
            << QStringLiteral("10.66.66.100") << QString();
        // The address has to be in its plain decimal form: "01" is refused, not read as 1.
        QTest::newRow("leading zero in host")
            << QStringLiteral("10.66.66.01") << 24 << QStringLiteral("10.66.66.100")
            << QStringLiteral("10.66.66.150")
            << QStringLiteral("Érvénytelen IPv4 cím: 10.66.66.01");
        // The message quotes the field's text, so for an empty field it ends right after the colon
        // and space.
        QTest::newRow("empty host")
            << QString() << 24 << QStringLiteral("10.66.66.100") << QStringLiteral("10.66.66.150")
            << QStringLiteral("Érvénytelen IPv4 cím: ");
        // Both pool fields are bad here. The start is looked at before the end, and the message
        // quotes it without the blanks around it.
        QTest::newRow("first bad field is named, trimmed")
            << QStringLiteral("10.66.66.1") << 24 << QStringLiteral("  abc ")
            << QStringLiteral("x.y") << QStringLiteral("Érvénytelen IPv4 cím: abc");
        QTest::newRow("bad end") << QStringLiteral("10.66.66.1") << 24
                                 << QStringLiteral("10.66.66.100") << QStringLiteral("10.66.66.300")
                                 << QStringLiteral("Érvénytelen IPv4 cím: 10.66.66.300");
        // The start is in another network and the end is no address at all. The message is about
        // the end, so all addresses are parsed before any of them is compared with the network.
        QTest::newRow("address check comes before the network check")
            << QStringLiteral("10.66.66.1") << 24 << QStringLiteral("10.1.1.1")
            << QStringLiteral("10.66.66.1000")
            << QStringLiteral("Érvénytelen IPv4 cím: 10.66.66.1000");
        // The start is both outside the /24 and greater than the end. Swapping the two checks
        // would change the message.
        QTest::newRow("network check comes before order")
            << QStringLiteral("10.66.66.1") << 24 << QStringLiteral("10.66.67.150")
            << QStringLiteral("10.66.66.100") << net_error;
    }

    void validate_inputs_rules() {
        QFETCH(QString, host);
        QFETCH(int, prefix);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, error);
        const LabValidation result = validate_inputs(form_with(host, prefix, start, end));
        QCOMPARE(result.error, error);
        // Ties ok() to the message: a result must not claim success while carrying an error, nor
        // fail without one.
        QCOMPARE(result.ok(), error.isEmpty());
    }

    void validate_inputs_returns_normalised_values() {
        const LabValidation result = validate_inputs(form_with(QStringLiteral(" 10.66.66.1\t"), 23,
                                                               QStringLiteral(" 10.66.66.100"),
                                                               QStringLiteral("10.66.67.20 ")));
        // Has to stand before the lines below: on failure it leaves the test before inputs is
        // dereferenced.
        QVERIFY(result.ok());
        QCOMPARE(result.inputs->host, QStringLiteral("10.66.66.1"));
        QCOMPARE(result.inputs->prefix, 23);
        QCOMPARE(result.inputs->pool_start, QStringLiteral("10.66.66.100"));
        QCOMPARE(result.inputs->pool_end, QStringLiteral("10.66.67.20"));
        // The netmask is derived from the prefix, not typed by the user. 23 bits fill two octets
        // and seven bits of the third, which gives 254.
        QCOMPARE(result.inputs->netmask, QStringLiteral("255.255.254.0"));
    }

    void validate_inputs_checks_the_offers_data() {
        QTest::addColumn<bool>("router_on");
        QTest::addColumn<QString>("router");
        QTest::addColumn<bool>("dns_on");
        QTest::addColumn<QString>("dns");
        QTest::addColumn<QString>("error");
        // An empty router field is no error while the offer is on, because the host address stands
        // in for it.
        QTest::newRow("router on, empty field uses host")
            << true << QString() << false << QString() << QString();
        QTest::newRow("router leading zero")
            << true << QStringLiteral("10.66.66.01") << false << QString()
            << QStringLiteral("Érvénytelen IPv4 cím: 10.66.66.01");
        // The text of an offer that is switched off is not parsed, so leftovers in a disabled
        // field cannot block the form.
        QTest::newRow("router off ignores its text")
            << false << QStringLiteral("nonsense") << false << QString() << QString();
        QTest::newRow("dns name") << false << QString() << true << QStringLiteral(" dns.lab ")
                                  << QStringLiteral("Érvénytelen IPv4 cím: dns.lab");
        // Both fields are bad, and the router is the one named.
        QTest::newRow("router checked before dns")
            << true << QStringLiteral("r") << true << QStringLiteral("d")
            << QStringLiteral("Érvénytelen IPv4 cím: r");
        QTest::newRow("both valid") << true << QStringLiteral("10.66.66.254") << true
                                    << QStringLiteral("1.1.1.1") << QString();
    }

    void validate_inputs_checks_the_offers() {
        QFETCH(bool, router_on);
        QFETCH(QString, router);
        QFETCH(bool, dns_on);
        QFETCH(QString, dns);
        QFETCH(QString, error);
        // The host, prefix and pool come from the defaults. They have to be valid themselves, or
        // the rows that expect no error would fail.
        LabFormValues form;
        form.offer_router = router_on;
        form.router_ip = router;
        form.offer_dns = dns_on;
        form.dns_ip = dns;
        QCOMPARE(validate_inputs(form).error, error);
    }

    void offer_values() {
        LabFormValues form;
        // No value means that the option is not offered, which is different from an empty address.
        // The steps below build on one form, so their order matters.
        QCOMPARE(dhcp_offer_router_value(form), std::nullopt);
        form.offer_router = true;
        form.host_ip = QStringLiteral(" 10.66.66.1 ");
        // The router field is still empty, so the host address is offered, without its blanks.
        QCOMPARE(dhcp_offer_router_value(form), std::optional(QStringLiteral("10.66.66.1")));
        form.router_ip = QStringLiteral(" 10.66.66.254 ");
        // The field's own text now wins over the host address, and it is trimmed too.
        QCOMPARE(dhcp_offer_router_value(form), std::optional(QStringLiteral("10.66.66.254")));
        QCOMPARE(dhcp_offer_dns_value(form), std::nullopt);
        form.offer_dns = true;
        form.dns_ip = QStringLiteral("10.66.66.01");
        // Besides validate_inputs(), the offer function checks the address by itself. It throws an
        // Error with the same message instead of returning a bad value.
        try {
            dhcp_offer_dns_value(form);
            QFAIL("an invalid DNS address must raise");
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("Érvénytelen IPv4 cím: 10.66.66.01"));
        }
    }

    void sync_option_field_rules_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("checked, empty copies host")
            << true << QString() << true << QStringLiteral("10.66.66.1");
        // Blanks count as empty, so they are replaced by the host address.
        QTest::newRow("checked, blanks copy host")
            << true << QStringLiteral("   ") << true << QStringLiteral("10.66.66.1");
        // Text the user typed is returned with its blanks, so the field does not change under the
        // cursor. Trimming is left to validation and to the offer functions.
        QTest::newRow("checked, text kept as typed")
            << true << QStringLiteral(" 10.66.66.9 ") << true << QStringLiteral(" 10.66.66.9 ");
        QTest::newRow("unchecked stays empty") << false << QString() << false << QString();
        // Switching the option off disables the field but does not clear it, so the address is
        // still there when it is switched on again.
        QTest::newRow("unchecked keeps its text")
            << false << QStringLiteral("10.66.66.9") << false << QStringLiteral("10.66.66.9");
    }

    void sync_option_field_rules() {
        QFETCH(bool, checked);
        QFETCH(QString, field);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        const OptionFieldState state =
            sync_option_field(checked, field, QStringLiteral(" 10.66.66.1 "));
        QCOMPARE(state.enabled, enabled);
        QCOMPARE(state.text, text);
    }

    void router_copy_survives_a_host_change() {
        OptionFieldState router = sync_option_field(true, QString(), QStringLiteral("10.66.66.1"));
        // The first call's result is fed back as the field's text. It is no longer empty, so the
        // second call treats it like typed text and the router does not follow the new host.
        router = sync_option_field(true, router.text, QStringLiteral("10.88.88.1"));
        QCOMPARE(router.text, QStringLiteral("10.66.66.1"));
    }

    void first_start_profile_gives_the_fresh_form() {
        // Runs the built-in profile text through the real parser, so a change to that text or to
        // the mapping shows up here as a changed fresh form.
        const ProfileFormFill fill =
            lab_form_from_profile(parse_document(DEFAULT_LAB_PROFILE_TEXT.toStdString()));
        const LabFormValues& form = fill.form;
        QCOMPARE(form.host_ip, QStringLiteral("10.66.66.1"));
        QCOMPARE(form.prefix, 24);
        QCOMPARE(form.pool_start, QStringLiteral("10.66.66.100"));
        QCOMPARE(form.pool_end, QStringLiteral("10.66.66.150"));
        QVERIFY(form.dhcp_enabled && form.restore_on_stop && form.safety_guard);
        QVERIFY(!form.offer_router && !form.offer_dns);
        QVERIFY(form.router_ip.isEmpty() && form.dns_ip.isEmpty());
        // 86400 seconds are 24 hours, the same lease that the rows below expect when a profile
        // gives no usable one.
        QCOMPARE(fill.lease_seconds, 86400);
    }

    void profile_values_are_read_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("guard");
        QTest::addColumn<bool>("router_on");
        QTest::addColumn<QString>("router");
        QTest::addColumn<int>("lease");
        const QString host = QStringLiteral("10.66.66.1");
        const QString start = QStringLiteral("10.66.66.100");
        // The values differ from the defaults, so a key that was not read would be noticed. The
        // router address is also trimmed while the profile is read.
        QTest::newRow("every value set")
            << QByteArray(R"({"host_ipv4": "10.88.88.1", "prefix_length": 16,
                "restore_adapter_on_stop": false, "safety_guard_enabled": false,
                "dhcp": {"enabled": false, "start_ip": "10.88.0.10", "lease_time_seconds": 3600,
                         "offer_router": true, "router_ip": "  10.88.88.254 "}})")
            << QStringLiteral("10.88.88.1") << 16 << QStringLiteral("10.88.0.10") << false << false
            << false << true << QStringLiteral("10.88.88.254") << 3600;
        // Text and numbers are not converted into each other: the string "16" does not become
        // prefix 16, and the number 17 does not become a host. Each such field falls back to its
        // own default.
        QTest::newRow("wrong types give defaults")
            << QByteArray(R"({"host_ipv4": 17, "prefix_length": "16",
                "dhcp": {"start_ip": ["10.1.1.1"], "lease_time_seconds": "3600",
                         "router_ip": 5}})")
            << host << 24 << start << true << true << true << false << QString() << 86400;
        // Switches follow another rule than text and numbers. A value of any type shown here
        // counts by its truthiness: 0, "" and null turn a switch off, and a non-empty string turns
        // it on. A null is therefore not the same as a missing key, which leaves DHCP on.
        QTest::newRow("truthiness")
            << QByteArray(R"({"restore_adapter_on_stop": 0, "safety_guard_enabled": "",
                "dhcp": {"enabled": null, "offer_router": "igen"}})")
            << host << 24 << start << false << false << false << true << QString() << 86400;
        // A fraction is not cut down to 3600; the whole value is dropped in favour of the default.
        QTest::newRow("lease not whole")
            << QByteArray(R"({"dhcp": {"lease_time_seconds": 3600.5}})") << host << 24 << start
            << true << true << true << false << QString() << 86400;
        QTest::newRow("lease not positive")
            << QByteArray(R"({"dhcp": {"lease_time_seconds": -5}})") << host << 24 << start << true
            << true << true << false << QString() << 86400;
        // A number out of range is pulled to the nearest limit, 30, and not replaced by the
        // default of 24. The lease is treated differently: -5 gives the default.
        QTest::newRow("prefix clamped to the spin range")
            << QByteArray(R"({"prefix_length": 31})") << host << 30 << start << true << true << true
            << false << QString() << 86400;
        // A list where the "dhcp" object should be counts as if the key were missing, and reading
        // it must not throw.
        QTest::newRow("dhcp not a map") << QByteArray(R"({"dhcp": [1]})") << host << 24 << start
                                        << true << true << true << false << QString() << 86400;
        QTest::newRow("profile not a map") << QByteArray("[]") << host << 24 << start << true
                                           << true << true << false << QString() << 86400;
    }

    void profile_values_are_read() {
        QFETCH(QByteArray, profile);
        QFETCH(QString, host);
        QFETCH(int, prefix);
        QFETCH(QString, start);
        QFETCH(bool, dhcp);
        QFETCH(bool, restore);
        QFETCH(bool, guard);
        QFETCH(bool, router_on);
        QFETCH(QString, router);
        QFETCH(int, lease);
        const ProfileFormFill fill = lab_form_from_profile(profile_from(profile.constData()));
        QCOMPARE(fill.form.host_ip, host);
        QCOMPARE(fill.form.prefix, prefix);
        QCOMPARE(fill.form.pool_start, start);
        // No row sets the end of the pool, so it is expected to be the default in all of them and
        // has no column.
        QCOMPARE(fill.form.pool_end, QStringLiteral("10.66.66.150"));
        QCOMPARE(fill.form.dhcp_enabled, dhcp);
        QCOMPARE(fill.form.restore_on_stop, restore);
        QCOMPARE(fill.form.safety_guard, guard);
        QCOMPARE(fill.form.offer_router, router_on);
        QCOMPARE(fill.form.router_ip, router);
        QCOMPARE(fill.lease_seconds, lease);
    }
};

// The form is tested as plain data, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TestLabForm)
#include "test_lab_form.moc"
