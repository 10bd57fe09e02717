/*
 * Checks the one-line summary of the lab and the small JSON document that remembers the chosen
 * adapter and preset. For the summary, inputs are built from a running lab and altered row by row,
 * then compared with the exact Hungarian text. For the document, reading is tried with valid JSON
 * of the wrong shape, and writing is checked both as text and by reading it back.
 */
#include "model/lab_status_line.h"
#include "model/ui_state.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

// Both types travel through QTest columns, which store their values as QVariant and therefore need
// them declared as meta types.
Q_DECLARE_METATYPE(korvane::LabStatusLineInput)
Q_DECLARE_METATYPE(korvane::UiState)

namespace {

// The lease count is the only thing callers choose. The other fields describe one idle, running
// lab that rows may change afterwards.
LabStatusLineInput running_lab(int leases) {
    return {.busy_action = std::nullopt,
            .lab_running = true,
            .adapter = u"Ethernet 2"_s,
            .host = u"10.66.66.1"_s,
            .prefix = 24,
            .leases = leases};
}

} // namespace

class TestLabStatusLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void status_line_names_what_the_lab_does_data() {
        QTest::addColumn<LabStatusLineInput>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("no lab") << LabStatusLineInput{} << u"Nincs futó lab"_s;
        QTest::newRow("running, no lease")
            << running_lab(0) << u"Lab fut: Ethernet 2 · 10.66.66.1/24 · 0 kiosztás"_s;
        QTest::newRow("running, three leases")
            << running_lab(3) << u"Lab fut: Ethernet 2 · 10.66.66.1/24 · 3 kiosztás"_s;
        // The spaces around the host must vanish from the line, whereas the adapter name is shown
        // as it is, brackets included.
        LabStatusLineInput spaced = running_lab(1);
        spaced.host = u" 10.80.0.1 "_s;
        spaced.prefix = 23;
        spaced.adapter = u"Ethernet (USB) 3"_s;
        QTest::newRow("host as typed, other prefix")
            << spaced << u"Lab fut: Ethernet (USB) 3 · 10.80.0.1/23 · 1 kiosztás"_s;
        LabStatusLineInput starting;
        starting.busy_action = u"Lab indítása"_s;
        QTest::newRow("action before any lab") << starting << u"Folyamatban: Lab indítása…"_s;
        // A running action wins over the running lab: adapter, address and lease count all give
        // way to it. The caller gives only the action name, and the ellipsis is added by the
        // function.
        LabStatusLineInput stopping = running_lab(2);
        stopping.busy_action = u"Lab leállítása"_s;
        QTest::newRow("action over a running lab") << stopping << u"Folyamatban: Lab leállítása…"_s;
    }

    void status_line_names_what_the_lab_does() {
        QFETCH(LabStatusLineInput, input);
        QFETCH(QString, text);
        QCOMPARE(lab_status_line(input), text);
    }

    void busy_text_is_the_lab_pages_busy_line() {
        QCOMPARE(lab_busy_text(u"Adapter állapot lekérése"_s),
                 u"Folyamatban: Adapter állapot lekérése…"_s);
    }

    void ui_state_reads_leniently_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<UiState>("state");
        // The j delimiter is needed because the JSON contains a bracket followed by a quote, in
        // "ESP32 (Serial/Net)", which would end a plain raw string early.
        QTest::newRow("both") << QByteArray(
                                     R"j({"adapter": "Wi-Fi", "preset": "ESP32 (Serial/Net)"})j")
                              << UiState{u"Wi-Fi"_s, u"ESP32 (Serial/Net)"_s};
        QTest::newRow("adapter only")
            << QByteArray(R"j({"adapter": "Ethernet 2"})j") << UiState{u"Ethernet 2"_s, {}};
        // A number or a list where text is expected counts as missing. Both fields come back empty
        // instead of the read failing.
        QTest::newRow("wrong types")
            << QByteArray(R"j({"adapter": 7, "preset": ["Egyéni"]})j") << UiState{};
        QTest::newRow("not a map") << QByteArray(R"j(["Ethernet 2", "Egyéni"])j") << UiState{};
        QTest::newRow("unknown keys kept out")
            << QByteArray(R"j({"preset": "Egyéni", "geometry": [1, 2]})j")
            << UiState{{}, u"Egyéni"_s};
    }

    void ui_state_reads_leniently() {
        QFETCH(QByteArray, document);
        QFETCH(UiState, state);
        // All rows are well-formed JSON, so the test is about the conversion to UiState and not
        // about the parser.
        const UiState read = ui_state_from_json(Json::parse(document.toStdString()));
        QCOMPARE(read.adapter, state.adapter);
        QCOMPARE(read.preset, state.preset);
    }

    void ui_state_is_stored_as_written() {
        const UiState state{u"Ethernet 2 (Lab)"_s, u"Router recovery (DHCP/TFTP)"_s};
        const Json document = ui_state_to_json(state);
        // Pins the stored form: two spaces of indent, adapter before preset and no line break at
        // the end.
        QCOMPARE(QString::fromStdString(dump_document(document)),
                 u"{\n  \"adapter\": \"Ethernet 2 (Lab)\",\n  \"preset\": \"Router recovery "
                 u"(DHCP/TFTP)\"\n}"_s);
        // Reading the document back must give the same state, so a key renamed on only one side
        // fails here.
        QVERIFY(ui_state_from_json(document) == state);
    }
};

QTEST_GUILESS_MAIN(TestLabStatusLine)
#include "test_lab_status_line.moc"
