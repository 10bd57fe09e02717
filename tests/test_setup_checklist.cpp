/*
 * Feeds hand-built inputs to the setup checklist and compares the rows, advice lines, summary,
 * help text and first-run decisions that come back, down to the exact Hungarian wording. Many
 * slots start from one input in which the checks pass and then change one part, so a different
 * result can be traced to that part. The data-driven slots come in pairs: a function ending in
 * _data fills a table, and Qt Test runs its partner once per table row, with columns fetched by
 * name. No window, lab or server is set up here; such facts are passed in as values.
 */
#include "model/setup_checklist.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

// Every check passes, no lab runs.
SetupInput ready_input() {
    // Fields not assigned here, such as lab_running and dhcp_enabled, keep the defaults of
    // SetupInput. A slot that needs one of them in another state has to set it itself.
    SetupInput input;
    input.admin = AdminState::Yes;
    input.adapter_alias = u"Ethernet 2"_s;
    input.host_ip = u"10.66.66.1"_s;
    input.pool_start = u"10.66.66.100"_s;
    input.pool_end = u"10.66.66.150"_s;
    input.dhcp_server_path = u"C:/tools/opendhcpserver/dhcpsrv.exe"_s;
    // The order is recommended tools found, recommended in total, advanced found, advanced in
    // total: here 3 of 4 and 0 of 2.
    input.tools = {3, 4, 0, 2};
    input.preset = u"Raspberry (SSH/SFTP)"_s;
    return input;
}

// Looks a row up by its label, so callers do not depend on its position. The result refers into
// `list`: with a temporary list it must be used within the same expression or copied, as the
// callers do, because a reference kept longer would dangle.
const SetupCheckRow& row_of(const SetupChecklist& list, const QString& label) {
    for (const SetupCheckRow& row : list.rows) {
        if (row.label == label) {
            return row;
        }
    }
    // An unknown label yields a default row, so the caller's comparison fails instead of reading
    // past the end. It is static because the function returns a reference, which must outlive the
    // call.
    static const SetupCheckRow none;
    return none;
}

// Expected when no step is left. That needs a running lab, since a ready but stopped lab still has
// START_LINE as its next step.
const QString ALL_FINE = u"- Minden alapfeltétel rendben. Csatlakoztasd a teszt eszközt és "
                         u"használd a workflow gombokat."_s;
const QString START_LINE = u"- Indítsd el a labot a gombbal (DHCP opcionális)."_s;

} // namespace

// These types travel through the data tables, and addColumn and QFETCH handle them through Qt's
// meta-type system. The macro specialises a template in the global namespace, so it stands outside
// the anonymous namespace and before the test class.
Q_DECLARE_METATYPE(korvane::SetupCheckRow)
Q_DECLARE_METATYPE(korvane::SetupToolSummary)
Q_DECLARE_METATYPE(korvane::AdminState)
Q_DECLARE_METATYPE(korvane::FirstRunAnswer)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestSetupChecklist : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rows_in_order() {
        const SetupChecklist list = setup_checklist(ready_input());
        QStringList labels;
        for (const SetupCheckRow& row : list.rows) {
            labels << row.label;
        }
        // The order is part of what callers may rely on: admin_row below reads the first row by
        // index.
        QCOMPARE(labels, (QStringList{u"Rendszergazda jog"_s, u"Lab adapter"_s, u"Host IP"_s,
                                      u"DHCP tartomány"_s, u"DHCP backend"_s, u"Eszközkészlet"_s,
                                      u"Lab futás"_s, u"Session cél IP"_s}));
        QCOMPARE(list.next_steps, QStringList{START_LINE});
        // The total is 5 although the list has eight rows, so some rows do not count as basic
        // conditions. The second call shows that an absent preset is printed as a dash.
        QCOMPARE(setup_summary_text(list, u"Raspberry (SSH/SFTP)"_s),
                 u"Állapot: 5/5 alapfeltétel kész • Preset: Raspberry (SSH/SFTP)"_s);
        QCOMPARE(setup_summary_text(list, QString()),
                 u"Állapot: 5/5 alapfeltétel kész • Preset: -"_s);
    }

    // A case names the input field to change, the text to put there and the complete row expected
    // back. A pool case packs both ends into one string with a bar between them.
    void row_states_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<SetupCheckRow>("expected");
        const auto row = [](const QString& label, const QString& status, const QString& detail,
                            CardState state) {
            return SetupCheckRow{label, status, detail, state};
        };
        const QString host = u"Host IP"_s;
        const QString range = u"DHCP tartomány"_s;
        const QString target = u"Session cél IP"_s;
        QTest::newRow("no adapter")
            << u"adapter"_s << QString()
            << row(u"Lab adapter"_s, u"Hiányzik"_s, u"Nincs kiválasztva"_s, CardState::Warn);
        QTest::newRow("host trimmed")
            << u"host"_s << u" 10.0.0.1 "_s << row(host, u"OK"_s, u"10.0.0.1"_s, CardState::Ok);
        // Blanks alone count as not filled in, because the text is trimmed before it is judged.
        // The detail therefore says that it is empty, not that the address is wrong.
        QTest::newRow("host empty")
            << u"host"_s << u"  "_s
            << row(host, u"Ellenőrizd"_s, u"Nincs kitöltve"_s, CardState::Warn);
        // The lab start takes IPv4 only, so the checklist does not call an IPv6 host fine.
        QTest::newRow("host IPv6")
            << u"host"_s << u"fe80::1"_s
            << row(host, u"Ellenőrizd"_s, u"Hibás IP: fe80::1"_s, CardState::Warn);
        QTest::newRow("host leading zero")
            << u"host"_s << u"10.0.0.01"_s
            << row(host, u"Ellenőrizd"_s, u"Hibás IP: 10.0.0.01"_s, CardState::Warn);
        // Equal ends form a range of one address and pass; the start has to be greater than the
        // end to be refused.
        QTest::newRow("pool equal")
            << u"pool"_s << u"10.66.66.100|10.66.66.100"_s
            << row(range, u"OK"_s, u"10.66.66.100 – 10.66.66.100"_s, CardState::Ok);
        QTest::newRow("pool reversed")
            << u"pool"_s << u"10.66.66.150|10.66.66.100"_s
            << row(range, u"Ellenőrizd"_s, u"Pool kezdő IP nagyobb mint vég IP"_s, CardState::Warn);
        QTest::newRow("pool numeric order")
            << u"pool"_s << u"10.66.66.9|10.66.66.10"_s
            << row(range, u"OK"_s, u"10.66.66.9 – 10.66.66.10"_s, CardState::Ok);
        // A half-filled range is reported as not given, which is a different message from the one
        // for a malformed address.
        QTest::newRow("pool empty end")
            << u"pool"_s << u"10.66.66.100|"_s
            << row(range, u"Ellenőrizd"_s, u"Nincs megadva"_s, CardState::Warn);
        QTest::newRow("pool IPv6")
            << u"pool"_s << u"fe80::1|fe80::2"_s
            << row(range, u"Ellenőrizd"_s, u"Hibás DHCP tartomány"_s, CardState::Warn);
        QTest::newRow("target empty")
            << u"target"_s << QString()
            << row(target, u"Opcionális"_s, u"Opcionális (lease listából is kiválasztható)"_s,
                   CardState::Info);
        QTest::newRow("target ok") << u"target"_s << u"10.66.66.120"_s
                                   << row(target, u"OK"_s, u"10.66.66.120"_s, CardState::Ok);
        // The target is optional, so a bad one stays at Info and is not raised to Warn. The detail
        // still names the rejected text.
        QTest::newRow("target IPv6")
            << u"target"_s << u"fe80::1"_s
            << row(target, u"Opcionális"_s, u"Hibás cél IP: fe80::1"_s, CardState::Info);
    }

    void row_states() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(SetupCheckRow, expected);
        SetupInput input = ready_input();
        // The final branch takes whatever name is left, so a new field needs its own branch before
        // it; otherwise its value would land in the session target.
        if (field == u"adapter"_s) {
            input.adapter_alias = value;
        } else if (field == u"host"_s) {
            input.host_ip = value;
        } else if (field == u"pool"_s) {
            input.pool_start = value.section(u'|', 0, 0);
            input.pool_end = value.section(u'|', 1, 1);
        } else {
            input.session_target_ip = value;
        }
        // The expected row carries the label used to find the actual one. The temporary checklist
        // lives until the comparison is over, so the returned reference stays valid.
        QCOMPARE(row_of(setup_checklist(input), expected.label), expected);
    }

    void admin_row_data() {
        QTest::addColumn<AdminState>("admin");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("detail");
        QTest::newRow("yes") << AdminState::Yes << QString() << u"OK"_s << u"rendszergazda"_s;
        QTest::newRow("no") << AdminState::No << QString() << u"Hiányzik"_s
                            << u"nem rendszergazda"_s;
        // Not yet checked gives the same status as a plain no; the detail text tells the two
        // apart.
        QTest::newRow("not asked yet")
            << AdminState::Unknown << QString() << u"Hiányzik"_s << u"még nincs ellenőrizve"_s;
        // With an error text present, the detail shows that error in place of the plain "not an
        // administrator" wording.
        QTest::newRow("check failed") << AdminState::No << u"Időtúllépés (15s)"_s << u"Hiányzik"_s
                                      << u"hiba: Időtúllépés (15s)"_s;
    }

    void admin_row() {
        QFETCH(AdminState, admin);
        QFETCH(QString, error);
        QFETCH(QString, status);
        QFETCH(QString, detail);
        SetupInput input = ready_input();
        input.admin = admin;
        input.admin_error = error;
        const SetupChecklist list = setup_checklist(input);
        QCOMPARE(list.rows[0].status, status);
        QCOMPARE(list.rows[0].detail, detail);
        // Comparing two booleans checks both directions: the advice must be there without the
        // right and must be absent with it.
        QCOMPARE(list.next_steps.contains(u"- Indítsd a programot rendszergazdaként (Host IP / "
                                          u"DHCP miatt ajánlott)."_s),
                 admin != AdminState::Yes);
        // The start line needs the first three rows.
        QCOMPARE(list.next_steps.contains(START_LINE), admin == AdminState::Yes);
    }

    // With DHCP unticked the backend row turns to Info but still counts towards the five, so
    // manual IP mode can reach 5/5 without a server path.
    void dhcp_unticked_reaches_five_without_a_server() {
        SetupInput input = ready_input();
        input.dhcp_enabled = false;
        input.dhcp_server_path.reset();
        const SetupChecklist list = setup_checklist(input);
        QCOMPARE(row_of(list, u"DHCP backend"_s),
                 (SetupCheckRow{u"DHCP backend"_s, u"Opcionális"_s, u"Kikapcsolva (kézi IP mód)"_s,
                                CardState::Info}));
        QVERIFY(setup_summary_text(list, u"x"_s).startsWith(u"Állapot: 5/5 "_s));
        QCOMPARE(list.next_steps, QStringList{START_LINE});

        // The path is still unset, so the tick is the single difference. It turns the same input
        // from 5/5 into 4/5 and adds the advice to set the path.
        input.dhcp_enabled = true;
        const SetupChecklist missing = setup_checklist(input);
        QCOMPARE(row_of(missing, u"DHCP backend"_s).detail, u"Open DHCP Server nincs beállítva"_s);
        QVERIFY(setup_summary_text(missing, u"x"_s).startsWith(u"Állapot: 4/5 "_s));
        QVERIFY(missing.next_steps.contains(
            u"- Eszközkönyvtár: állítsd be az Open DHCP Server (dhcpsrv.exe) útvonalat."_s));
    }

    // Off Windows the lab serves with dnsmasq: the row checks that program, never dhcpsrv.exe.
    void dhcp_backend_off_windows_is_dnsmasq_data() {
        QTest::addColumn<std::optional<QString>>("server");
        QTest::addColumn<SetupCheckRow>("row");
        QTest::addColumn<QStringList>("next_steps");
        QTest::addColumn<QString>("summary");
        QTest::newRow("found") << std::optional(u"/usr/sbin/dnsmasq"_s)
                               << SetupCheckRow{u"DHCP backend"_s, u"OK"_s, u"/usr/sbin/dnsmasq"_s,
                                                CardState::Ok}
                               << QStringList{START_LINE} << u"Állapot: 5/5 "_s;
        // START_LINE stays in the list after the install advice, because a missing DHCP server
        // does not hold back the lab start.
        QTest::newRow("missing")
            << std::optional<QString>()
            << SetupCheckRow{u"DHCP backend"_s, u"Hiányzik"_s, u"dnsmasq nem található"_s,
                             CardState::Warn}
            << QStringList{u"- Telepítsd a dnsmasq-base csomagot (sudo apt install "
                           u"dnsmasq-base)."_s,
                           START_LINE}
            << u"Állapot: 4/5 "_s;
    }
    void dhcp_backend_off_windows_is_dnsmasq() {
        QFETCH(std::optional<QString>, server);
        QFETCH(SetupCheckRow, row);
        QFETCH(QStringList, next_steps);
        QFETCH(QString, summary);
        SetupInput input = ready_input();
        input.windows = false;
        input.dhcp_server_name = u"dnsmasq"_s;
        input.dhcp_server_path = server;
        const SetupChecklist list = setup_checklist(input);
        QCOMPARE(row_of(list, u"DHCP backend"_s), row);
        QCOMPARE(list.next_steps, next_steps);
        QVERIFY(setup_summary_text(list, u"x"_s).startsWith(summary));
        QVERIFY(!setup_help_text(list, false).contains(u"dhcpsrv.exe"_s));
    }

    // The cases fit a need of min(3, recommended total) recommended tools: 2 of 2 and 3 of 10
    // pass, 1 of 2 and 2 of 10 are partial, and 0 of 0 passes because nothing is needed. Advanced
    // tools appear in the detail but do not lift the status: 2 of 10 stays partial even with 4 of
    // 4 advanced.
    void tool_row_thresholds_data() {
        QTest::addColumn<SetupToolSummary>("tools");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("detail");
        QTest::newRow("2 of 2") << SetupToolSummary{2, 2, 0, 1} << u"OK"_s
                                << u"Ajánlott 2/2 • Haladó 0/1"_s;
        QTest::newRow("1 of 2") << SetupToolSummary{1, 2, 0, 0} << u"Részleges"_s
                                << u"Ajánlott 1/2 • Haladó 0/0"_s;
        QTest::newRow("3 of 10") << SetupToolSummary{3, 10, 1, 4} << u"OK"_s
                                 << u"Ajánlott 3/10 • Haladó 1/4"_s;
        QTest::newRow("2 of 10") << SetupToolSummary{2, 10, 4, 4} << u"Részleges"_s
                                 << u"Ajánlott 2/10 • Haladó 4/4"_s;
        QTest::newRow("none") << SetupToolSummary{0, 0, 0, 3} << u"OK"_s
                              << u"Ajánlott 0/0 • Haladó 0/3"_s;
    }

    void tool_row_thresholds() {
        QFETCH(SetupToolSummary, tools);
        QFETCH(QString, status);
        QFETCH(QString, detail);
        SetupInput input = ready_input();
        input.tools = tools;
        const SetupCheckRow row = row_of(setup_checklist(input), u"Eszközkészlet"_s);
        QCOMPARE(row.status, status);
        QCOMPARE(row.detail, detail);
    }

    // The level is trimmed but compared with its case: " advanced " counts as advanced, while
    // "Advanced" falls back to recommended, as does a tool with no level. Tools a and b are found
    // and c is not, which gives 1 of 2 recommended and 1 of 1 advanced.
    void tool_levels_are_counted() {
        SetupToolSummary summary;
        count_setup_tool(summary,
                         tool_def_from_json(Json::parse(R"({"id": "a", "level": " advanced "})")),
                         true);
        count_setup_tool(
            summary, tool_def_from_json(Json::parse(R"({"id": "b", "level": "Advanced"})")), true);
        count_setup_tool(summary, tool_def_from_json(Json::parse(R"({"id": "c"})")), false);
        QCOMPARE(summary, (SetupToolSummary{1, 2, 1, 1}));
    }

    void help_text_data() {
        QTest::addColumn<bool>("all_ok");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("tail");
        const QString tip = u"Tipp: a Kiosztások fülön látod a kapott IP-ket, onnan gyorsan "
                            u"indítható SSH/SFTP/Ping."_s;
        QTest::newRow("ready, no lab") << true << false << QStringList{START_LINE};
        QTest::newRow("ready, lab runs") << true << true << QStringList{ALL_FINE, QString(), tip};
        // The list of steps in the help text stops at six lines, so the expected tail ends with
        // the tool advice.
        QTest::newRow("seven failures, six shown")
            << false << false
            << QStringList{
                   u"- Indítsd a programot rendszergazdaként (Host IP / DHCP miatt ajánlott)."_s,
                   u"- A Lab Port fülön válaszd ki a fizikális RJ45 lab adaptert."_s,
                   u"- Presetből töltsd ki a Host IP-t (pl. Raspberry / ESP32), vagy add meg "
                   u"kézzel."_s,
                   u"- Állíts be DHCP tartományt (pl. 10.55.0.100–10.55.0.200)."_s,
                   u"- Eszközkönyvtár: állítsd be az Open DHCP Server (dhcpsrv.exe) útvonalat."_s,
                   u"- Alap tool csomag: PuTTY + WinSCP + Wireshark + Nmap."_s};
    }

    void help_text() {
        QFETCH(bool, all_ok);
        QFETCH(bool, running);
        QFETCH(QStringList, tail);
        // A default input stands for an untouched setup, in which the administrator, adapter and
        // host checks have nothing to pass on.
        SetupInput input = all_ok ? ready_input() : SetupInput{};
        input.lab_running = running;
        if (!all_ok) {
            // A default tool summary would pass as 0 of 0, so a total above zero is needed to make
            // this row fail. The pool gets two non-addresses so that it fails whatever its
            // defaults are.
            input.tools = {0, 5, 0, 0};
            input.pool_start = u"x"_s;
            input.pool_end = u"y"_s;
        }
        const QStringList lines = setup_help_text(setup_checklist(input), running).split(u'\n');
        // The first seven lines are fixed: five of introduction, a blank one and the heading. From
        // index 7 on the text depends on the input and is compared with the tail column.
        QCOMPARE(lines.mid(0, 7),
                 (QStringList{
                     u"Notebook + Wi\u2011Fi + RJ45 mini lab minta"_s,
                     u"- A gép maradhat Wi\u2011Fi-n a neten / fő hálón."_s,
                     u"- Az RJ45 port külön, izolált lab adapterként működik."_s,
                     u"- A teszt eszköz DHCP-t a gépedtől kap (vagy kézi IP-t állítasz)."_s,
                     u"- A fizikai eszköz így nem kerül fel a fő hálózatra, mégis elérhető PuTTY "
                     u"/ WinSCP / Wireshark felől."_s,
                     QString(), u"Következő javasolt lépések"_s}));
        QCOMPARE(lines.mid(7), tail);
        // The hyphen inside "Wi‑Fi" is U+2011; the one before the final n is a plain one.
        QCOMPARE(lines[1].count(QChar(0x2011)), 1);
        QVERIFY(lines[1].contains(u"Fi-n"_s));
    }

    void status_colours() {
        QCOMPARE(setup_status_colour(CardState::Ok), u"#22c55e"_s);
        QCOMPARE(setup_status_colour(CardState::Warn), u"#f59e0b"_s);
        QCOMPARE(setup_status_colour(CardState::Err), u"#ef4444"_s);
        // Info has no colour of its own and yields an empty string, which a caller has to expect.
        QCOMPARE(setup_status_colour(CardState::Info), QString());
    }

    void first_run_answers_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<FirstRunAnswer>("answer");
        QTest::addColumn<QString>("saved"); // empty: nothing saved
        QTest::newRow("later") << u"{}"_s << FirstRunAnswer::Later
                               << u"{\"dismissed_once\":true}"_s;
        // Choosing never again removes dismissed_once, keeps the unrelated key and appends
        // completed. The comparison is on dumped text, so it also fixes the key order: x stays
        // before completed.
        QTest::newRow("never again keeps other keys")
            << u"{\"dismissed_once\":false,\"x\":1}"_s << FirstRunAnswer::NeverAgain
            << u"{\"x\":1,\"completed\":true}"_s;
        QTest::newRow("reset state, never again")
            << u"{\"completed\":false}"_s << FirstRunAnswer::NeverAgain
            << u"{\"completed\":true}"_s;
        // Going to the setup page or closing the dialog saves nothing, so the state stays due and
        // the dialog can come back.
        QTest::newRow("go to setup") << u"{}"_s << FirstRunAnswer::GoToSetup << QString();
        QTest::newRow("closed") << u"{}"_s << FirstRunAnswer::Closed << QString();
    }

    void first_run_answers() {
        QFETCH(QString, state);
        QFETCH(FirstRunAnswer, answer);
        QFETCH(QString, saved);
        const Json before = Json::parse(state.toStdString());
        QVERIFY(first_run_dialog_due(before));
        const std::optional<Json> after = first_run_state_after(before, answer);
        // The optional result separates "write this state" from "leave the stored one alone". An
        // empty saved column stands for the second.
        QCOMPARE(after.has_value(), !saved.isEmpty());
        if (after) {
            QCOMPARE(qs(after->dump()), saved);
            // A saved answer has to silence the dialog, or it would be due again with the state
            // just written.
            QVERIFY(!first_run_dialog_due(*after));
        }
    }

    void first_run_due_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("due");
        QTest::newRow("empty") << u"{}"_s << true;
        QTest::newRow("after reset") << u"{\"completed\": false}"_s << true;
        QTest::newRow("completed") << u"{\"completed\": true}"_s << false;
        QTest::newRow("dismissed") << u"{\"dismissed_once\": true}"_s << false;
        // A stored value that is not an object is treated like an empty state, so the dialog is
        // due and no error is raised.
        QTest::newRow("not a map") << u"[]"_s << true;
    }

    void first_run_due() {
        QFETCH(QString, state);
        QFETCH(bool, due);
        QCOMPARE(first_run_dialog_due(Json::parse(state.toStdString())), due);
    }
};

// The guiless main creates a QCoreApplication, which is enough for text and value checks. The moc
// output is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSetupChecklist)
#include "test_setup_checklist.moc"
