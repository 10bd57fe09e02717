#include "fakes/lab_window_fixture.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTextEdit>

namespace korvane::testing {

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

LabWindowFixture::LabWindowFixture(bool windows)
    : test_env(windows)
    , host(std::make_shared<FakeWindowsHost>(test_env.platform)) {
    test_env.use_runner(host);
}

MainWindow& LabWindowFixture::build() {
    window = std::make_unique<MainWindow>(test_env.env());
    return *window;
}

bool LabWindowFixture::select_adapter(const QString& alias) {
    const int index = window->cmb_adapter->findData(alias);
    if (index < 0) {
        return false;
    }
    window->cmb_adapter->setCurrentIndex(index);
    return true;
}

QString LabWindowFixture::configure_dhcp_server() {
    const QString path = test_env.path(QStringLiteral("dhcp/dhcpsrv.exe"));
    write_bytes(path, "MZ");
    window->tools->set(QStringLiteral("opendhcpserver"), path);
    return path;
}

QStringList LabWindowFixture::log_messages() const {
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]*\\] "));
    QStringList messages;
    for (QString line : window->txt_log->toPlainText().split(QLatin1Char('\n'))) {
        messages << line.remove(stamp);
    }
    return messages;
}

} // namespace korvane::testing
