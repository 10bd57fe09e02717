// The adapter list entry between its JSON form and its fields: what the system lists is read into
// named fields and written back exactly, as the diagnostic payload's adapter meta shows it.
#include "model/adapter_list_entry.h"
#include "model/diagnostic_payload.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

// Lets the entry itself be a table column, so each row can set the listed text beside the fields
// expected from it.
Q_DECLARE_METATYPE(korvane::AdapterListEntry)

class TestAdapterListEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The "j" delimiter keeps the raw strings whole, because a value such as "Tunnel (tun)"
    // contains a bracket followed by a quote, which would end a plain raw string.
    void listed_entries_are_written_back_exactly_data() {
        QTest::addColumn<QString>("listed"); // one entry as the system lists it, compact
        QTest::addColumn<AdapterListEntry>("entry");
        QTest::newRow("Windows adapter with a link")
            << uR"j({"Name":"Ethernet 2","InterfaceDescription":"Intel(R) I219-V","Status":"Up",)j"
               uR"j("MacAddress":"00-11-22-33-44-55","InterfaceIndex":12,"LinkSpeed":"1 Gbps"})j"_s
            << AdapterListEntry{.name = u"Ethernet 2"_s,
                                .description = u"Intel(R) I219-V"_s,
                                .status = u"Up"_s,
                                .mac = u"00-11-22-33-44-55"_s,
                                .index = 12,
                                .link_speed = u"1 Gbps"_s};
        // A null MAC is read as no value and must be written as null again. The dash and the
        // accented letter check that other characters come back unescaped.
        QTest::newRow("Windows adapter without a MAC")
            << uR"j({"Name":"Wi-Fi & Bluetooth – ő","InterfaceDescription":"Intel(R) Wi-Fi 6",)j"
               uR"j("Status":"Disconnected","MacAddress":null,"InterfaceIndex":3,)j"
               uR"j("LinkSpeed":"0 bps"})j"_s
            << AdapterListEntry{.name = u"Wi-Fi & Bluetooth – ő"_s,
                                .description = u"Intel(R) Wi-Fi 6"_s,
                                .status = u"Disconnected"_s,
                                .mac = std::nullopt,
                                .index = 3,
                                .link_speed = u"0 bps"_s};
        // An empty MAC is a value of its own: it stays "" and must not turn into null, which is
        // why the field is optional and not a plain string.
        QTest::newRow("Linux tunnel: empty MAC and speed")
            << uR"j({"Name":"tun0","InterfaceDescription":"Tunnel (tun)","Status":"Up",)j"
               uR"j("MacAddress":"","InterfaceIndex":9,"LinkSpeed":""})j"_s
            << AdapterListEntry{.name = u"tun0"_s,
                                .description = u"Tunnel (tun)"_s,
                                .status = u"Up"_s,
                                .mac = QString(),
                                .index = 9,
                                .link_speed = QString()};
    }

    void listed_entries_are_written_back_exactly() {
        QFETCH(QString, listed);
        QFETCH(AdapterListEntry, entry);
        const Json document = Json::parse(listed.toStdString());
        QVERIFY(AdapterListEntry::from_json(document) == entry);
        // Comparing the text, not the parsed values, also holds the order of the keys and the
        // compact form.
        QCOMPARE(qs(entry.to_json().dump()), listed);
        QVERIFY(AdapterListEntry::from_json(entry.to_json()) == entry);

        // Sends the same entry through the diagnostic payload, whose meta part must match the
        // listed text character for character.
        DiagnosticInput input;
        input.adapter.meta = entry;
        QCOMPARE(qs(build_lab_diagnostic_payload(input)["adapter"]["meta"].dump()), listed);
    }

    void wrongly_typed_values_take_the_defaults() {
        // Each value present has the wrong type and InterfaceDescription is left out. Nothing is
        // converted: the text "12" gives the index 0, not 12.
        const Json listed = Json::parse(R"({"Name": 5, "Status": null, "MacAddress": 7,
            "InterfaceIndex": "12", "LinkSpeed": ["1 Gbps"]})");
        const AdapterListEntry entry = AdapterListEntry::from_json(listed);
        QVERIFY(entry == AdapterListEntry{});
        // A list in place of a map is accepted as well and gives the same default entry.
        QVERIFY(AdapterListEntry::from_json(Json::array({"Up"})) == AdapterListEntry{});
        // A default entry still writes all six keys, with null for the MAC, so a reader finds the
        // same shape whatever was listed.
        QCOMPARE(entry.to_json().dump(),
                 std::string(R"j({"Name":"","InterfaceDescription":"","Status":"",)j"
                             R"j("MacAddress":null,"InterfaceIndex":0,"LinkSpeed":""})j"));
    }
};

QTEST_GUILESS_MAIN(TestAdapterListEntry)
#include "test_adapter_list_entry.moc"
