#pragma once

#include "fakes/fake_windows_host.h"
#include "fakes/find_widget.h"
#include "fakes/test_environment.h"
#include "lab/lab_page.h"
#include "main_window.h"

#include "kit/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <optional>

namespace korvane::testing {

// A lab adapter without addresses (DHCP on, link up) and an uplink on the home network with a
// gateway and a DNS server: the usual two ports of a service notebook.
SimulatedAdapter lab_port_adapter();
SimulatedAdapter uplink_adapter();

// The Lab page's widgets that tests drive, found by object name.
struct LabWidgets {
    explicit LabWidgets(const QObject& root);

    StatusCard* card_admin;
    StatusCard* card_lab;
    StatusCard* card_link;
    StatusCard* card_dhcp;
    StatusCard* card_backend;
    QComboBox* cmb_adapter;
    QPushButton* btn_adapters;
    QComboBox* cmb_preset;
    QLineEdit* ed_host_ip;
    QSpinBox* spin_prefix;
    QLineEdit* ed_pool_start;
    QLineEdit* ed_pool_end;
    QCheckBox* chk_dhcp_offer_router;
    QLineEdit* ed_dhcp_router;
    QCheckBox* chk_dhcp_offer_dns;
    QLineEdit* ed_dhcp_dns;
    QCheckBox* chk_dhcp;
    QCheckBox* chk_restore;
    QCheckBox* chk_safety_guard;
    QPushButton* btn_preflight;
    QPushButton* btn_apply;
    QPushButton* btn_start;
    QPushButton* btn_stop;
    QPushButton* btn_restore;
    QTextEdit* txt_hint;
    QTextEdit* txt_runtime;
};

// A MainWindow on a TestEnvironment whose runner is a FakeWindowsHost. Add adapters to `host`
// and write files into the application root before `build`, which constructs the window and
// waits for its start-up queries (the adapter list among them).
struct LabWindowFixture {
    explicit LabWindowFixture(bool windows = true);

    TestEnvironment test_env;
    std::shared_ptr<FakeWindowsHost> host;
    std::unique_ptr<MainWindow> window;

    MainWindow& build();
    // The window's Lab page and its controller.
    LabPage& lab() const;
    LabController& controller() const;
    const LabState& state() const;
    LabWidgets ui() const { return LabWidgets(*window); }
    // A widget of the window by object name.
    template <class T> T* widget(const char* name) const {
        return find_widget<T>(*window, QLatin1String(name));
    }
    // Makes the adapter with this alias current in the selector and waits for its state; false
    // when it is not listed.
    bool select_adapter(const QString& alias);
    // Waits until no lab action and no poll query runs; false when that takes over 20 s.
    bool wait_idle() const;
    // Starts an action through `start`, which hands the callback on, and waits for its outcome;
    // none when it was refused or never ended.
    std::optional<bool> outcome(const std::function<void(ActionDone)>& start) const;
    // A file under the application root that the tool manager accepts as the DHCP server.
    QString configure_dhcp_server();
    // The application log's messages, time stamps removed. Opens the log page the way the
    // sidebar does when it was not built yet, then goes back to the page that was shown.
    QStringList log_messages() const;
};

} // namespace korvane::testing
