#pragma once

#include "base/json.h"
#include "services/process_runner.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace korvane::testing {

struct SimulatedAddress {
    QString ip;
    int prefix = 24;
};

struct SimulatedRoute {
    QString next_hop;
    int metric = 256;
};

// One network adapter of the simulated machine.
struct SimulatedAdapter {
    QString alias;
    QString description = QStringLiteral("Intel(R) Ethernet Connection I219-V");
    QString status = QStringLiteral("Up");             // Up, Disconnected, Disabled, Not Present
    QString mac = QStringLiteral("00-11-22-33-44-55"); // empty prints as null
    int index = 1;
    QString link_speed = QStringLiteral("1 Gbps");
    QString dhcp = QStringLiteral("Enabled");        // Enabled or Disabled
    std::vector<SimulatedAddress> addresses = {};    // link-local ones included
    std::vector<SimulatedRoute> default_routes = {}; // 0.0.0.0/0 routes of this interface
    QStringList dns = {};                            // in effect, DHCP-given or set by hand
    // Set by hand: the interface's NameServer registry value. Setting servers sets both lists,
    // resetting clears both.
    QStringList static_dns = {};
};

// What the simulated machine holds.
struct SimulatedMachine {
    std::deque<SimulatedAdapter> adapters; // in the order Windows enumerates them
    bool administrator = true;
};

// A Windows machine behind the CommandRunner seam. It interprets, statement by statement (one
// per line), exactly the PowerShell this program sends, against simulated adapters, and answers
// the way Windows PowerShell 5.1 does: ConvertTo-Json layout, one result as a bare object, no
// result as no output at all. -InterfaceAlias is the wildcard pattern it is for the cmdlets that
// query or change existing objects ("LAN [lab]" does not match itself), literal for
// New-NetIPAddress; -InterfaceIndex and Where-Object's -eq compare exactly (names without regard
// to case). A statement it does not know ends the run with exit code 1 and a
// standard-error text, so a wrong script fails loudly.
//
// Errors follow -ErrorAction: a failing cmdlet under SilentlyContinue does nothing; anywhere
// else it ends the run with exit code 1 and its text on standard error. Besides `fail_next`,
// New-NetIPAddress refuses what Windows refuses: an interface with DHCP on, an address it already
// has, a second default gateway, a prefix outside 0-32.
//
// Runs may come from worker threads at once: each waits out the latency on its own, then the
// run itself holds a lock. A test reads or changes the machine while no run is in flight; only
// `scripts` takes the lock, so a test may wait for a script while runs go on.
class FakeWindowsHost : public CommandRunner {
public:
    explicit FakeWindowsHost(std::shared_ptr<const Platform> platform = windows_platform());

    static std::shared_ptr<const Platform> windows_platform();

    // An index already taken is replaced by one above the highest, as interface numbers are unique.
    SimulatedAdapter& add_adapter(SimulatedAdapter adapter);
    // The adapter is unplugged: Windows lists it no more.
    void remove_adapter(const QString& alias);
    // Throws std::out_of_range for an unknown alias.
    SimulatedAdapter& adapter(const QString& alias);

    // The next statement that calls `cmdlet` fails with this standard-error text (may be empty).
    void fail_next(const QString& cmdlet, const QString& stderr_text);
    // The next run throws the runner's time-out error instead of answering.
    void time_out_next() { time_out_pending = true; }
    void set_admin(bool admin) { machine.administrator = admin; }
    // Every run, PowerShell or not, takes this long before it answers (real PowerShell with the
    // NetTCPIP module needs 0.3-1.5 s).
    void set_latency(std::chrono::milliseconds latency);

    // Every run so far, PowerShell or not, time-outs included.
    std::vector<RunRequest> requests;
    // Version resources of simulated executables by path (FileVersion, ProductName,
    // FileDescription, CompanyName), answered to the tool manager's two version scripts. An
    // existing file without an entry has empty version texts; a missing file fails like Get-Item.
    std::map<QString, Json> file_versions;
    // Answers runs of other programs; without it they fail with exit code 1.
    std::function<RunResult(const RunRequest&)> other_runs;

    // The scripts of every PowerShell run so far (the UTF-8 preamble removed).
    QStringList scripts() const;

protected:
    RunResult execute(const RunRequest& request) override;

private:
    struct Failure {
        QString cmdlet;
        QString text;
    };

    RunResult run_script(const QString& script);
    std::optional<RunResult> version_answer(const QString& script) const;
    std::optional<QString> take_failure(const QString& statement);

    SimulatedMachine machine;
    std::vector<Failure> pending_failures;
    bool time_out_pending = false;
    std::chrono::milliseconds latency{0};
    mutable std::mutex guard;
};

// `value` the way Windows PowerShell 5.1's ConvertTo-Json prints it: four-space indentation
// relative to each opening bracket, two spaces after a colon, &, ', < and > as \u escapes.
QString powershell_json(const Json& value);

} // namespace korvane::testing
