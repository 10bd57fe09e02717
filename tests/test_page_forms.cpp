// The forms' layout and example texts, the first-run dialog's size, and the texts that name what
// the system in use runs.

#include "fakes/find_widget.h"
#include "fakes/lab_view_navigation.h"
#include "fakes/test_environment.h"
#include "kit/first_run_dialog.h"
#include "lab/lab_controller.h"
#include "main_window.h"
#include "model/example_address.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

Q_DECLARE_METATYPE(korvane::LabFormValues)

using namespace korvane;
using korvane::testing::find_widget;
using korvane::testing::TestEnvironment;

namespace {

LabFormValues pool(const QString& start, const QString& end) {
    LabFormValues form;
    form.pool_start = start;
    form.pool_end = end;
    return form;
}

// The label of a panel that holds exactly this text.
bool window_shows_label(const MainWindow& window, const QString& text) {
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(),
                       [&](const QLabel* label) { return label->text() == text; });
}

} // namespace

class TestPageForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pool_example_stays_in_the_pool_data() {
        QTest::addColumn<LabFormValues>("form");
        QTest::addColumn<uint>("offset");
        QTest::addColumn<QString>("example");
        QTest::newRow("default pool") << LabFormValues{} << 10u << QStringLiteral("10.66.66.110");
        QTest::newRow("other network")
            << pool(QStringLiteral("10.77.77.100"), QStringLiteral("10.77.77.150")) << 1u
            << QStringLiteral("10.77.77.101");
        QTest::newRow("blanks around")
            << pool(QStringLiteral(" 192.168.50.20 "), QStringLiteral("192.168.50.90 ")) << 10u
            << QStringLiteral("192.168.50.30");
        QTest::newRow("short pool ends at its last address")
            << pool(QStringLiteral("10.9.0.100"), QStringLiteral("10.9.0.104")) << 10u
            << QStringLiteral("10.9.0.104");
        QTest::newRow("across an octet")
            << pool(QStringLiteral("10.9.0.250"), QStringLiteral("10.9.1.20")) << 10u
            << QStringLiteral("10.9.1.4");
        QTest::newRow("half typed start")
            << pool(QStringLiteral("10.9."), QStringLiteral("10.9.0.150")) << 10u
            << QStringLiteral("10.66.66.110");
        QTest::newRow("end before start")
            << pool(QStringLiteral("10.9.0.150"), QStringLiteral("10.9.0.100")) << 1u
            << QStringLiteral("10.66.66.101");
    }

    void pool_example_stays_in_the_pool() {
        QFETCH(LabFormValues, form);
        QFETCH(uint, offset);
        QFETCH(QString, example);
        QCOMPARE(pool_example_address(form, offset), example);
    }

    void address_examples_follow_the_preset_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("reservation");
        QTest::addColumn<QString>("target");
        QTest::newRow("default") << QString() << QStringLiteral("pl. 10.66.66.110")
                                 << QStringLiteral("Session cél IP (opcionális, pl. 10.66.66.101)");
        QTest::newRow("esp32") << QStringLiteral("ESP32 (Serial/Net)")
                               << QStringLiteral("pl. 10.77.77.110")
                               << QStringLiteral("Session cél IP (opcionális, pl. 10.77.77.101)");
        QTest::newRow("router") << QStringLiteral("Router recovery (DHCP/TFTP)")
                                << QStringLiteral("pl. 10.88.88.110")
                                << QStringLiteral("Session cél IP (opcionális, pl. 10.88.88.101)");
    }

    // The reservation's and the session target's example addresses are of the lab's pool, also
    // when the Kiosztások page is built only after the preset changed.
    void address_examples_follow_the_preset() {
        QFETCH(QString, preset);
        QFETCH(QString, reservation);
        QFETCH(QString, target);
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        if (!preset.isEmpty()) {
            window.lab().select_preset(preset);
        }
        // The session view is built when first shown, after the preset changed.
        korvane::testing::build_lab_views(window, {LAB_VIEW_SESSION});
        auto* target_field = find_widget<QLineEdit>(window, QStringLiteral("ed_session_target_ip"));
        QCOMPARE(target_field->placeholderText(), target);
        window.goto_page(QStringLiteral("leases"));
        auto* reservation_field = find_widget<QLineEdit>(window, QStringLiteral("ed_res_ip"));
        QCOMPARE(reservation_field->placeholderText(), reservation);

        // A pool typed into the form: both follow it while the page is shown.
        LabFormValues form = window.lab().settings().form;
        form.pool_start = QStringLiteral("192.168.7.20");
        form.pool_end = QStringLiteral("192.168.7.60");
        window.lab().set_form(form);
        QCOMPARE(reservation_field->placeholderText(), QStringLiteral("pl. 192.168.7.30"));
        QCOMPARE(target_field->placeholderText(),
                 QStringLiteral("Session cél IP (opcionális, pl. 192.168.7.21)"));
    }

    // The DHCP option fields start where the form's other fields start.
    void option_fields_line_up_with_the_form() {
        TestEnvironment test_env;
        MainWindow window(test_env.env());
        window.resize(1280, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* sidebar = find_widget<QTreeWidget>(window, QStringLiteral("sidebar"));
        const QList<QTreeWidgetItem*> config = sidebar->findItems(
            QStringLiteral("Lab konfiguráció"), Qt::MatchEndsWith | Qt::MatchRecursive);
        QCOMPARE(config.size(), 1);
        Q_EMIT sidebar->itemClicked(config.first(), 0);
        QTRY_VERIFY(find_widget<QWidget>(window, QStringLiteral("ed_dhcp_dns"))->isVisible());
        const auto left = [&window](const char* name) {
            const QWidget* field = find_widget<QWidget>(window, QLatin1String(name));
            return field->mapTo(&window, QPoint(0, 0)).x();
        };
        const int x = left("ed_pool_start");
        for (const char* name :
             {"ed_host_ip", "ed_pool_end", "cmb_preset", "ed_dhcp_router", "ed_dhcp_dns"}) {
            QCOMPARE(left(name), x);
        }
    }

    // As high as its texts and buttons: every text whole, no empty band above the buttons.
    void first_run_dialog_fits_its_text() {
        QWidget parent;
        QRect last_text;
        QRect buttons;
        QStringList cut;
        // The dialog runs its own event loop: it is measured from inside that loop.
        QTimer wait;
        wait.setInterval(10);
        connect(&wait, &QTimer::timeout, &parent, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            wait.stop();
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->height() < label->heightForWidth(label->width())) {
                    cut << label->text();
                }
                last_text = last_text.isNull() || label->y() > last_text.y() ? label->geometry()
                                                                             : last_text;
            }
            buttons = find_widget<QPushButton>(*dialog, QStringLiteral("btn_first_run_later"))
                          ->geometry();
            dialog->reject();
        });
        wait.start();
        QCOMPARE(run_first_run_dialog(&parent), FirstRunAnswer::Closed);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
        QVERIFY(!last_text.isNull() && !buttons.isNull());
        // Only the layout's spacing between them.
        QVERIFY2(buttons.top() - last_text.bottom() <= 12,
                 qPrintable(QStringLiteral("%1 px").arg(buttons.top() - last_text.bottom())));
    }

    void texts_name_what_the_system_runs_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("openvpn");
        QTest::addColumn<QString>("diagnostics");
        QTest::newRow("windows")
            << true
            << QStringLiteral("Biztonságos kliens menedzsment: a tipikus OpenVPN config "
                              "mappákból listázza a .ovpn fájlokat, és megmutatja fut-e OpenVPN "
                              "folyamat. A \"Visszavonás\" a futó openvpn.exe folyamat(ok) "
                              "leállítását jelenti (taskkill).")
            << QStringLiteral("Tartalmaz: rendszerinfo, route print, ipconfig, aktív profil "
                              "állapot, naplók, beállítások.");
        QTest::newRow("linux")
            << false
            << QStringLiteral("Biztonságos kliens menedzsment: a tipikus OpenVPN config "
                              "mappákból listázza a .ovpn fájlokat. A futó OpenVPN folyamatok "
                              "keresése és a \"Visszavonás\" (leállítás) csak Windows alatt "
                              "működik; Linuxon a kapcsolatot a rendszer (NetworkManager / "
                              "systemctl) kezeli.")
            << QStringLiteral("Tartalmaz: rendszerinfo, aktív profil állapot, naplók, "
                              "beállítások. Parancskimenet (ipconfig, route print) csak Windows "
                              "alatt kerül bele.");
    }

    void texts_name_what_the_system_runs() {
        QFETCH(bool, windows);
        QFETCH(QString, openvpn);
        QFETCH(QString, diagnostics);
        TestEnvironment test_env(windows);
        MainWindow window(test_env.env());
        korvane::testing::build_lab_views(window, {LAB_VIEW_OPENVPN});
        window.goto_page(QStringLiteral("profiles"));
        QVERIFY(window_shows_label(window, openvpn));
        QVERIFY(window_shows_label(window, diagnostics));
    }
};

QTEST_MAIN(TestPageForms)
#include "test_page_forms.moc"
