#pragma once

#include "fakes/fake_windows_host.h"
#include "fakes/test_environment.h"
#include "main_window.h"

#include <QStringList>
#include <memory>

namespace korvane::testing {

// A lab adapter without addresses (DHCP on, link up) and an uplink on the home network with a
// gateway and a DNS server: the usual two ports of a service notebook.
SimulatedAdapter lab_port_adapter();
SimulatedAdapter uplink_adapter();

// A MainWindow on a TestEnvironment whose runner is a FakeWindowsHost. Add adapters to `host`
// and write files into the application root before `build`, which constructs the window (the
// constructor already lists the adapters).
struct LabWindowFixture {
    explicit LabWindowFixture(bool windows = true);

    TestEnvironment test_env;
    std::shared_ptr<FakeWindowsHost> host;
    std::unique_ptr<MainWindow> window;

    MainWindow& build();
    // Makes the adapter with this alias current in the selector; false when it is not listed.
    bool select_adapter(const QString& alias);
    // A file under the application root that the tool manager accepts as the DHCP server.
    QString configure_dhcp_server();
    // The application log's messages, time stamps removed.
    QStringList log_messages() const;
};

} // namespace korvane::testing
