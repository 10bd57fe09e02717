/*
 * Checks how an adapter's status text and link speed become what the user reads: a label, a longer
 * summary, a card state and a yes, no or unknown for the link. A table sends each pair through
 * both model functions, and separate tests cover a null adapter and entries read from JSON with
 * missing or wrongly typed values. The last test takes the resulting link info on to the question
 * asked before an action goes ahead on a doubtful adapter.
 */
#include "model/adapter_link.h"

#include <QTest>

// Makes the enum usable as a column type in the test table. The macro has to stand outside any
// namespace, hence the full name and the place above the using line.
Q_DECLARE_METATYPE(korvane::CardState)

using namespace korvane;

namespace {

// Fills in a fixed name and the two values the table varies; the other fields keep their defaults.
AdapterListEntry entry(const QString& status, const QString& speed) {
    return {.name = QStringLiteral("Ethernet 2"), .status = status, .link_speed = speed};
}

} // namespace

class TestAdapterLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classification_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<CardState>("state");
        QTest::addColumn<int>("is_up"); // 1 yes, 0 no, -1 absent
        const QString no_cable = QStringLiteral("Nincs kábel / nincs link");
        // The blanks round the speed must be gone before it is put in brackets: " 1 Gbps " gives
        // "Kapcsolat OK (1 Gbps)".
        QTest::newRow("up with speed")
            << QStringLiteral("Up") << QStringLiteral(" 1 Gbps ")
            << QStringLiteral("Kapcsolat OK (1 Gbps)") << QStringLiteral("Kapcsolat OK (1 Gbps)")
            << CardState::Ok << 1;
        // Case and outer blanks do not matter for the match, and without a speed the text has no
        // empty brackets.
        QTest::newRow("connected without speed")
            << QStringLiteral(" CONNECTED ") << QString() << QStringLiteral("Kapcsolat OK")
            << QStringLiteral("Kapcsolat OK") << CardState::Ok << 1;
        // The word contains "connected", so a search for that part would report a working link.
        // The speed of "0 bps" is left out of both texts.
        QTest::newRow("disconnected") << QStringLiteral("Disconnected") << QStringLiteral("0 bps")
                                      << no_cable << no_cable << CardState::Warn << 0;
        QTest::newRow("media disconnected") << QStringLiteral("Media disconnected") << QString()
                                            << no_cable << no_cable << CardState::Warn << 0;
        QTest::newRow("not connected") << QStringLiteral("Not Connected") << QString() << no_cable
                                       << no_cable << CardState::Warn << 0;
        // A disabled adapter is an error, while a missing cable is a warning. Both count as a link
        // that is down.
        QTest::newRow("disabled") << QStringLiteral("Disabled") << QString()
                                  << QStringLiteral("Adapter letiltva")
                                  << QStringLiteral("Adapter letiltva") << CardState::Err << 0;
        QTest::newRow("not present")
            << QStringLiteral("Not Present") << QString() << QStringLiteral("Adapter nem aktív")
            << QStringLiteral("Adapter nem aktív") << CardState::Err << 0;
        QTest::newRow("absent") << QStringLiteral("Absent") << QString()
                                << QStringLiteral("Adapter nem aktív")
                                << QStringLiteral("Adapter nem aktív") << CardState::Err << 0;
        // A blank status decides before the speed is looked at: with "1 Gbps" listed the state is
        // still unknown, so is_up is absent rather than false.
        QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("1 Gbps")
                               << QStringLiteral("Állapot ismeretlen")
                               << QStringLiteral("Állapot ismeretlen") << CardState::Neutral << -1;
        // An unrecognised status is shown as it came. Here label and summary part ways, because
        // the speed is added to the summary alone.
        QTest::newRow("other with speed")
            << QStringLiteral("Dormant") << QStringLiteral("100 Mbps")
            << QStringLiteral("Állapot: Dormant") << QStringLiteral("Állapot: Dormant (100 Mbps)")
            << CardState::Warn << -1;
        QTest::newRow("other without speed")
            << QStringLiteral("Testing") << QString() << QStringLiteral("Állapot: Testing")
            << QStringLiteral("Állapot: Testing") << CardState::Warn << -1;
        QTest::newRow("up is matched whole")
            << QStringLiteral("Upgrading") << QString() << QStringLiteral("Állapot: Upgrading")
            << QStringLiteral("Állapot: Upgrading") << CardState::Warn << -1;
    }

    void classification() {
        QFETCH(QString, status);
        QFETCH(QString, speed);
        QFETCH(QString, label);
        QFETCH(QString, summary);
        QFETCH(CardState, state);
        QFETCH(int, is_up);
        const AdapterListEntry adapter = entry(status, speed);
        const AdapterLinkInfo info = adapter_link_info(&adapter);
        QCOMPARE(info.label, label);
        QCOMPARE(info.state, state);
        // The raw status loses its outer blanks but keeps its case, so " CONNECTED " is expected
        // back as "CONNECTED".
        QCOMPARE(info.status_raw, status.trimmed());
        QCOMPARE(info.speed, speed.trimmed());
        // An unknown link counts as a problem too: both 0 and -1 expect true, and 1 alone expects
        // false.
        QCOMPARE(info.problem, is_up != 1);
        const AdapterLinkSummary link = adapter_link_summary(&adapter);
        QCOMPARE(link.summary, summary);
        // Turns the table's number into the optional value: -1 becomes no value, 0 becomes false
        // and 1 becomes true.
        QCOMPARE(link.is_up, is_up < 0 ? std::nullopt : std::optional(is_up == 1));
        QCOMPARE(link.status_raw, status.trimmed());
        QCOMPARE(link.speed, speed.trimmed());
    }

    void no_adapter_selected() {
        // A null pointer stands for no selection. It is a valid input for both functions and is
        // reported as a problem with a neutral card.
        const AdapterLinkInfo info = adapter_link_info(nullptr);
        QCOMPARE(info.label, QStringLiteral("-"));
        QCOMPARE(info.state, CardState::Neutral);
        QVERIFY(info.problem);
        const AdapterLinkSummary link = adapter_link_summary(nullptr);
        QCOMPARE(link.summary, QStringLiteral("Nincs kiválasztott adapter"));
        QCOMPARE(link.is_up, std::nullopt);
    }

    // The list's reader leaves such values out; a listed entry that is no map reads as blank.
    void missing_or_wrongly_typed_status_counts_as_empty() {
        // The three entries are an empty map, a map with numbers in place of texts, and a list.
        // None of them yields a status, so all must end in the same unknown state.
        for (const Json& listed :
             {Json::object(), Json{{"Status", 2}, {"LinkSpeed", 100}}, Json::array({"Up"})}) {
            const AdapterListEntry adapter = AdapterListEntry::from_json(listed);
            const AdapterLinkInfo info = adapter_link_info(&adapter);
            QCOMPARE(info.label, QStringLiteral("Állapot ismeretlen"));
            // The number 100 is dropped, not turned into text, so no speed without a unit can
            // reach the page.
            QVERIFY(info.speed.isEmpty());
            QCOMPARE(adapter_link_summary(&adapter).summary, QStringLiteral("Állapot ismeretlen"));
        }
    }

    void confirmation_question_text() {
        const AdapterListEntry adapter = entry(QStringLiteral("Disconnected"), QString());
        const AdapterLinkInfo info = adapter_link_info(&adapter);
        // The status line carries the raw text "Disconnected" and the note carries the label made
        // from it, so both fields of the info are needed.
        QCOMPARE(link_confirmation_question(QStringLiteral("Ethernet 2"), info,
                                            QStringLiteral("Lab indítása")),
                 QStringLiteral("A kiválasztott lab adapter jelenlegi állapota problémás.\n\n"
                                "Adapter: Ethernet 2\n"
                                "Állapot: Disconnected\n"
                                "Megjegyzés: Nincs kábel / nincs link\n\n"
                                "Tipikus ok: nincs bedugva kábel, az adapter le van tiltva, vagy "
                                "nincs link a másik oldalon.\n\n"
                                "Folytatod a műveletet? (Lab indítása)"));
        // An empty name and a default info must still give a readable question, with a placeholder
        // in each of the three lines.
        const QString none =
            link_confirmation_question(QString(), AdapterLinkInfo{}, QStringLiteral("X"));
        QVERIFY(none.contains(QStringLiteral("\nAdapter: (nincs)\nÁllapot: ismeretlen\n"
                                             "Megjegyzés: -\n")));
    }
};

QTEST_GUILESS_MAIN(TestAdapterLink)
#include "test_adapter_link.moc"
