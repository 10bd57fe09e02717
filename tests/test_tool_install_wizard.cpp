#include "fakes/find_widget.h"
#include "fakes/test_environment.h"
#include "kit/app_context.h"
#include "model/tool_wizard.h"
#include "tools/tool_install_wizard.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace korvane;
using namespace Qt::StringLiterals;
using korvane::testing::find_widget;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

const char* const BOXES[] = {"chk_wiz_download", "chk_wiz_folder", "chk_wiz_copied",
                             "chk_wiz_checked", "chk_wiz_launch"};

// A catalog of PuTTY (resolved through a saved path) and an advanced tool that is missing.
struct WizardRig {
    TestEnvironment te;
    QStringList log;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<ToolInstallWizard> wizard;
    QString putty_path;

    WizardRig() {
        write_bytes(te.paths->catalog_path, R"({"tools": [
            {"id": "putty", "name": "PuTTY", "exe_name": "putty.exe"},
            {"id": "esptool", "label": "esptool", "level": "advanced"},
            {"id": "winscp", "name": "WinSCP", "level": "Advanced"}]})");
        set_time(u"2026-05-01 10:00:00"_s);
        ctx = std::make_unique<AppContext>(te.env(), [this](const QString& m) { log << m; });
        putty_path = te.path(u"bin/putty.exe"_s);
        write_bytes(putty_path, "MZ");
        ctx->tools.set(u"putty"_s, putty_path);
        wizard = std::make_unique<ToolInstallWizard>(*ctx);
        wizard->ensure_built();
    }

    void set_time(const QString& stamp) {
        const QDateTime time = QDateTime::fromString(stamp, u"yyyy-MM-dd HH:mm:ss"_s);
        te.clock->now_fn = [time] {
            return time;
        };
    }
    QString progress() const { return find_widget<QLabel>(*wizard, u"lbl_wiz_progress"_s)->text(); }
    QString note() const {
        return find_widget<QTextEdit>(*wizard, u"txt_wiz_note"_s)->toPlainText();
    }
    QCheckBox* box(int step) const {
        return find_widget<QCheckBox>(*wizard, QLatin1String(BOXES[step]));
    }
    QList<bool> ticks() const {
        QList<bool> result;
        for (int i = 0; i < 5; ++i) {
            result << box(i)->isChecked();
        }
        return result;
    }
    Json saved() const {
        return Json::parse(read_bytes(te.paths->tool_install_wizard_path).toStdString());
    }
    // A stored value of the tool's record in its JSON form ("true", "\"2026-…\"").
    QString stored(const char* tool, const char* key) const {
        return qs(saved()[tool][key].dump());
    }
};

} // namespace

class TestToolInstallWizard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_by_progress_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << u"{}"_s << u"X • Készültség: 0/5 (0%)"_s
                              << u"Nyisd meg a letöltési oldalt, és töltsd le a megfelelő "
                                 u"Windows csomagot."_s;
        QTest::newRow("3 and 4") << u"{\"copied_files\": true, \"checked_tool\": true}"_s
                                 << u"X • Készültség: 2/5 (40%)"_s
                                 << u"Nyisd meg a letöltési oldalt, és töltsd le a megfelelő "
                                    u"Windows csomagot."_s;
        QTest::newRow("1 to 4")
            << u"{\"opened_download\": true, \"opened_folder\": true, \"copied_files\": true, "
               u"\"checked_tool\": true}"_s
            << u"X • Készültség: 4/5 (80%)"_s << u"Teszteld az indítást az 5. gombbal."_s;
        QTest::newRow("only 1") << u"{\"opened_download\": true, \"copied_files\": false}"_s
                                << u"X • Készültség: 1/5 (20%)"_s
                                << u"Nyisd meg a Tool mappát, ide kerüljenek a program "
                                   u"fájljai."_s;
        QTest::newRow("all")
            << u"{\"opened_download\": 1, \"opened_folder\": true, \"copied_files\": true, "
               u"\"checked_tool\": true, \"launch_tested\": true}"_s
            << u"X • Készültség: 5/5 (100%)"_s
            << u"Kész ✅ Ez az eszköz használatra kész a mini lab környezetben."_s;
    }

    void texts_by_progress() {
        QFETCH(QString, record);
        QFETCH(QString, progress);
        QFETCH(QString, next);
        const Json value = Json::parse(record.toStdString());
        QCOMPARE(wizard_progress_text(u"X"_s, value), progress);
        QCOMPARE(wizard_next_step_text(value), next);
    }

    void note_lists_the_tool_and_its_times() {
        const Json record = Json::parse(
            R"({"copied_files": true, "copied_files_at": "2026-05-01 10:00:00",
                "opened_folder": false, "opened_folder_at": ""})");
        const QString note = wizard_note_text({.name = u"PuTTY"_s,
                                               .tool_id = u"putty"_s,
                                               .exe_name = std::nullopt,
                                               .tool_folder = u"/r/tools/putty"_s,
                                               .resolved = std::nullopt},
                                              record);
        QCOMPARE(note.split(u'\n'),
                 (QStringList{u"Eszköz: PuTTY"_s, u"ID: putty"_s, u"Várt EXE: -"_s,
                              u"Alap mappa: /r/tools/putty"_s, u"Beállított útvonal: (nincs)"_s,
                              QString(), u"Következő javasolt lépés"_s,
                              u"Nyisd meg a letöltési oldalt, és töltsd le a megfelelő Windows "
                              u"csomagot."_s,
                              QString(), u"Lépések időbélyegei"_s,
                              u"• Letöltési oldal megnyitva: -"_s, u"• Tool mappa megnyitva: -"_s,
                              u"✓ Fájl(ok) bemásolva / telepítve: 2026-05-01 10:00:00"_s,
                              u"• Tool ellenőrzés lefuttatva: -"_s, u"• Indítás tesztelve: -"_s,
                              QString(), u"Tipp"_s,
                              u"Ha a Tool ellenőrzés nem találja automatikusan, használd az „EXE "
                              u"útvonal” gombot kézi beállításhoz."_s}));
    }

    void overview_sorts_available_recommended_and_advanced() {
        const QString text = install_overview_text({
            {u"PuTTY"_s, QString(), u"/t/putty"_s, u"/t/putty/putty.exe"_s},
            {u"esptool"_s, u"advanced"_s, u"/t/esptool"_s, std::nullopt},
            {u"WinSCP"_s, u"Advanced"_s, u"/t/winscp"_s, std::nullopt},
        });
        QCOMPARE(text.split(u'\n'),
                 (QStringList{u"Tool telepítő segéd – összkép"_s, QString(), u"Elérhető eszközök"_s,
                              u"✓ PuTTY: /t/putty/putty.exe"_s, QString(),
                              u"Ajánlott hiányzó eszközök"_s, u"• WinSCP -> /t/winscp"_s, QString(),
                              u"Haladó (opcionális) hiányzó eszközök"_s,
                              u"• esptool -> /t/esptool"_s, QString(),
                              u"Tipp: jelölj ki egy eszközt a bal oldali listában, majd a "
                              u"Telepítő segéd fülön látod a pontos lépéseket."_s}));
        const QStringList empty = install_overview_text({}).split(u'\n');
        QCOMPARE(empty[3], u"• Még nincs beállított eszköz."_s);
        QCOMPARE(empty[6], u"✓ Minden ajánlott eszköz elérhető"_s);
        QCOMPARE(empty[9], u"✓ Nincs hiányzó haladó eszköz"_s);
    }

    void no_tool_shows_the_hint() {
        WizardRig rig;
        QCOMPARE(rig.progress(), u"Válassz eszközt a bal oldali listából."_s);
        QCOMPARE(rig.note(), u"A varázsló a kiválasztott tool telepítésén vezet végig."_s);
        rig.box(0)->setChecked(true); // no current tool: nothing stored
        QVERIFY(rig.ctx->documents.tool_wizard_state.empty());
    }

    void checked_tool_shows_two_of_five_until_the_download_page() {
        WizardRig rig;
        // What the silent tool check at start does for a tool it resolves.
        rig.wizard->wizard_mark_step(u"putty"_s, u"copied_files"_s);
        rig.wizard->wizard_mark_step(u"putty"_s, u"checked_tool"_s);
        rig.wizard->set_current_tool(u"putty"_s);
        QCOMPARE(rig.progress(), u"PuTTY • Készültség: 2/5 (40%)"_s);
        QCOMPARE(rig.ticks(), (QList<bool>{false, false, true, true, false}));
        QVERIFY(rig.note().contains(u"Beállított útvonal: "_s + rig.putty_path));
        QVERIFY(rig.note().contains(u"Várt EXE: putty.exe"_s));
        QCOMPARE(rig.stored("putty", "checked_tool_at"), u"\"2026-05-01 10:00:00\""_s);

        rig.wizard->wizard_mark_step(u"putty"_s, u"opened_download"_s);
        QCOMPARE(rig.progress(), u"PuTTY • Készültség: 3/5 (60%)"_s);
        QVERIFY(rig.note().contains(u"Nyisd meg a Tool mappát"_s));
    }

    void unticking_step_three_of_a_resolved_tool_ticks_it_again() {
        WizardRig rig;
        rig.wizard->set_current_tool(u"putty"_s);
        QCOMPARE(rig.stored("putty", "copied_files_at"), u"\"2026-05-01 10:00:00\""_s);
        rig.set_time(u"2026-05-01 11:30:00"_s);
        rig.box(2)->setChecked(false);
        QVERIFY(rig.box(2)->isChecked());
        QCOMPARE(rig.stored("putty", "copied_files"), u"true"_s);
        QCOMPARE(rig.stored("putty", "copied_files_at"), u"\"2026-05-01 11:30:00\""_s);
        // A step without a rule stays as the hand set it.
        rig.box(1)->setChecked(true);
        rig.box(1)->setChecked(false);
        QCOMPARE(rig.stored("putty", "opened_folder"), u"false"_s);
        QCOMPARE(rig.stored("putty", "opened_folder_at"), u"\"\""_s);
    }

    void reset_of_a_resolved_tool_shows_one_of_five() {
        WizardRig rig;
        for (const char* step : {"opened_download", "opened_folder", "checked_tool"}) {
            rig.wizard->wizard_mark_step(u"putty"_s, QLatin1String(step));
        }
        rig.wizard->set_current_tool(u"putty"_s);
        QCOMPARE(rig.progress(), u"PuTTY • Készültség: 4/5 (80%)"_s);
        find_widget<QPushButton>(*rig.wizard, u"btn_wiz_reset"_s)->click();
        QCOMPARE(rig.progress(), u"PuTTY • Készültség: 1/5 (20%)"_s);
        QCOMPARE(rig.ticks(), (QList<bool>{false, false, true, false, false}));
        QVERIFY(rig.log.contains(u"Telepítő varázsló lépések resetelve: PuTTY"_s));
        QCOMPARE(int(rig.saved()["putty"].size()), 2); // copied_files and its time only
    }

    void launch_completes_the_wizard() {
        WizardRig rig;
        for (const char* step : {"opened_download", "opened_folder", "checked_tool"}) {
            rig.wizard->wizard_mark_step(u"putty"_s, QLatin1String(step));
        }
        rig.wizard->set_current_tool(u"putty"_s);
        QVERIFY(rig.note().contains(u"Teszteld az indítást az 5. gombbal."_s));
        rig.wizard->wizard_mark_step(u"putty"_s, u"launch_tested"_s);
        QCOMPARE(rig.progress(), u"PuTTY • Készültség: 5/5 (100%)"_s);
        QVERIFY(rig.note().contains(u"Kész ✅"_s));
    }

    void marks_of_another_tool_leave_the_view_alone() {
        WizardRig rig;
        rig.wizard->set_current_tool(u"esptool"_s);
        QCOMPARE(rig.progress(), u"esptool • Készültség: 0/5 (0%)"_s); // no name key: the id
        rig.wizard->wizard_mark_step(u"putty"_s, u"opened_download"_s);
        QCOMPARE(rig.progress(), u"esptool • Készültség: 0/5 (0%)"_s);
        QCOMPARE(rig.stored("putty", "opened_download"), u"true"_s);
        QVERIFY(!rig.saved().contains("esptool"));
        rig.wizard->wizard_mark_step(QString(), u"opened_download"_s);
        QCOMPARE(int(rig.saved().size()), 1);
    }

    void buttons_ask_for_the_library_actions() {
        WizardRig rig;
        const std::pair<const char*, void (ToolInstallWizard::*)()> buttons[] = {
            {"btn_wiz_download", &ToolInstallWizard::download_requested},
            {"btn_wiz_folder", &ToolInstallWizard::folder_requested},
            {"btn_wiz_check", &ToolInstallWizard::check_requested},
            {"btn_wiz_pick", &ToolInstallWizard::pick_requested},
            {"btn_wiz_launch", &ToolInstallWizard::launch_requested},
        };
        for (const auto& [name, signal] : buttons) {
            QSignalSpy spy(rig.wizard.get(), signal);
            find_widget<QPushButton>(*rig.wizard, QLatin1String(name))->click();
            QCOMPARE(spy.count(), 1);
        }
    }

    void overview_widget_reads_the_catalog() {
        WizardRig rig;
        ToolInstallOverview overview(*rig.ctx);
        overview.ensure_built();
        const QString text =
            find_widget<QTextEdit>(overview, u"txt_tool_install_overview"_s)->toPlainText();
        QVERIFY(text.contains(u"✓ PuTTY: "_s + rig.putty_path));
        QVERIFY(text.contains(u"Ajánlott hiányzó eszközök\n• WinSCP -> "_s +
                              rig.ctx->tools.default_tool_dir(u"winscp"_s)));
        QVERIFY(text.contains(u"Haladó (opcionális) hiányzó eszközök\n• esptool -> "_s));
    }
};

QTEST_MAIN(TestToolInstallWizard)
#include "test_tool_install_wizard.moc"
