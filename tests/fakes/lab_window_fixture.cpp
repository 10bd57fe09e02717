/*
 * Runs a main window against a simulated Windows host and drives its Lab page for tests. The
 * constructor installs the fake host as the environment's runner, and build() creates the window
 * and waits for its start-up. The other helpers work on that window, so build() has to come first.
 * The waits keep the Qt event loop running and give up after 20 s.
 */
#include "fakes/lab_window_fixture.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

namespace korvane::testing {

// Only the identity fields are set; addresses, routes and DNS servers keep the defaults of
// SimulatedAdapter.
SimulatedAdapter lab_port_adapter() {
    return {.alias = QStringLiteral("Ethernet 2"),
            .description = QStringLiteral("Realtek USB GbE Family Controller"),
            .mac = QStringLiteral("00-E0-4C-68-01-02"),
            .index = 12};
}

SimulatedAdapter uplink_adapter() {
    return {.alias = QStringLiteral("Wi-Fi"),
            .description = QStringLiteral("Intel(R) Wi-Fi 6 AX201 160MHz"),
            .mac = QStringLiteral("A4-B1-C1-D2-E3-F4"),
            .index = 7,
            .link_speed = QStringLiteral("866.7 Mbps"),
            .addresses = {{QStringLiteral("192.168.1.23"), 24}},
            .default_routes = {{QStringLiteral("192.168.1.1"), 25}},
            .dns = {QStringLiteral("192.168.1.1")}};
}

// Every lookup runs here, so a single missing or renamed widget ends the test program even if the
// test never uses it. The pointers are not owned and are valid only as long as the widgets under
// `root` live.
LabWidgets::LabWidgets(const QObject& root)
    : card_admin(find_widget<StatusCard>(root, QStringLiteral("card_admin")))
    , card_lab(find_widget<StatusCard>(root, QStringLiteral("card_lab")))
    , card_link(find_widget<StatusCard>(root, QStringLiteral("card_link")))
    , card_dhcp(find_widget<StatusCard>(root, QStringLiteral("card_dhcp")))
    , card_backend(find_widget<StatusCard>(root, QStringLiteral("card_backend")))
    , cmb_adapter(find_widget<QComboBox>(root, QStringLiteral("cmb_adapter")))
    , btn_adapters(find_widget<QPushButton>(root, QStringLiteral("btn_adapters")))
    , cmb_preset(find_widget<QComboBox>(root, QStringLiteral("cmb_preset")))
    , ed_host_ip(find_widget<QLineEdit>(root, QStringLiteral("ed_host_ip")))
    , spin_prefix(find_widget<QSpinBox>(root, QStringLiteral("spin_prefix")))
    , ed_pool_start(find_widget<QLineEdit>(root, QStringLiteral("ed_pool_start")))
    , ed_pool_end(find_widget<QLineEdit>(root, QStringLiteral("ed_pool_end")))
    , chk_dhcp_offer_router(find_widget<QCheckBox>(root, QStringLiteral("chk_dhcp_offer_router")))
    , ed_dhcp_router(find_widget<QLineEdit>(root, QStringLiteral("ed_dhcp_router")))
    , chk_dhcp_offer_dns(find_widget<QCheckBox>(root, QStringLiteral("chk_dhcp_offer_dns")))
    , ed_dhcp_dns(find_widget<QLineEdit>(root, QStringLiteral("ed_dhcp_dns")))
    , chk_dhcp(find_widget<QCheckBox>(root, QStringLiteral("chk_dhcp")))
    , chk_restore(find_widget<QCheckBox>(root, QStringLiteral("chk_restore")))
    , chk_safety_guard(find_widget<QCheckBox>(root, QStringLiteral("chk_safety_guard")))
    , btn_preflight(find_widget<QPushButton>(root, QStringLiteral("btn_preflight")))
    , btn_apply(find_widget<QPushButton>(root, QStringLiteral("btn_apply")))
    , btn_start(find_widget<QPushButton>(root, QStringLiteral("btn_start")))
    , btn_stop(find_widget<QPushButton>(root, QStringLiteral("btn_stop")))
    , btn_restore(find_widget<QPushButton>(root, QStringLiteral("btn_restore")))
    , txt_hint(find_widget<QTextEdit>(root, QStringLiteral("txt_hint")))
    , txt_runtime(find_widget<QTextEdit>(root, QStringLiteral("txt_runtime"))) {}

// `host` is built from the platform of `test_env`, so `test_env` must stay declared before it.
// `window` is declared last and therefore destroyed first, while the environment and the host
// still exist.
LabWindowFixture::LabWindowFixture(bool windows)
    : test_env(windows)
    , host(std::make_shared<FakeWindowsHost>(test_env.platform)) {
    test_env.use_runner(host);
}

namespace {

constexpr int WAIT_MS = 20000;

} // namespace

MainWindow& LabWindowFixture::build() {
    window = std::make_unique<MainWindow>(test_env.env());
    // A timeout only logs a warning; the window is returned all the same, possibly with start-up
    // queries still running.
    if (!QTest::qWaitFor([this] { return window->start_up_finished(); }, WAIT_MS)) {
        qWarning("LabWindowFixture: the start-up queries did not end");
    }
    return *window;
}

bool LabWindowFixture::wait_idle() const {
    return QTest::qWaitFor([this] { return controller().idle(); }, WAIT_MS);
}

std::optional<bool> LabWindowFixture::outcome(const std::function<void(ActionDone)>& start) const {
    // The callback shares ownership of the result. After a timeout this function has returned, and
    // a late callback would otherwise write to a dead local variable.
    auto result = std::make_shared<std::optional<bool>>();
    start([result](bool ok) { *result = ok; });
    // `start` returns nothing, so a refused action shows only as a callback that never comes, and
    // costs the full wait.
    if (!QTest::qWaitFor([result] { return result->has_value(); }, WAIT_MS)) {
        return std::nullopt;
    }
    return *result;
}

LabPage& LabWindowFixture::lab() const {
    return *find_widget<LabPage>(*window, QStringLiteral("tab_lab"));
}

LabController& LabWindowFixture::controller() const {
    return window->lab();
}

const LabState& LabWindowFixture::state() const {
    return controller().state();
}

// The alias is compared with each entry's data, not with its visible text. False can also mean
// that the adapter was selected but the window did not become idle in time.
bool LabWindowFixture::select_adapter(const QString& alias) {
    auto* selector = widget<QComboBox>("cmb_adapter");
    const int index = selector->findData(alias);
    if (index < 0) {
        return false;
    }
    selector->setCurrentIndex(index);
    return wait_idle();
}

QString LabWindowFixture::configure_dhcp_server() {
    const QString path = test_env.path(QStringLiteral("dhcp/dhcpsrv.exe"));
    // The content is just the two-byte signature that Windows executables start with.
    write_bytes(path, "MZ");
    window->context().tools.set(QStringLiteral("opendhcpserver"), path);
    return path;
}

QStringList LabWindowFixture::log_messages() const {
    // Matches one bracketed stamp at the start of a line and the space after it: `[12:00:01]
    // Ready` becomes `Ready`, and a line without a stamp stays as it is.
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]*\\] "));
    // Uses findChild() because widget() would end the program if the log page was not built yet.
    if (!window->findChild<QTextEdit*>(QStringLiteral("txt_log"))) {
        const QString shown = window->current_page_key();
        window->goto_page(QStringLiteral("log"));
        window->goto_page(shown);
    }
    QStringList messages;
    // Each line is a copy because remove() changes it in place. An empty log gives a list with one
    // empty string, not an empty list.
    for (QString line : widget<QTextEdit>("txt_log")->toPlainText().split(QLatin1Char('\n'))) {
        messages << line.remove(stamp);
    }
    return messages;
}

} // namespace korvane::testing
