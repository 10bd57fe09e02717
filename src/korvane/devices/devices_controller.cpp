#include "devices/devices_controller.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "model/mac_address.h"
#include "model/mini_portscan.h"
#include "services/device_sources.h"
#include "services/discovery_commands.h"
#include "services/port_scan.h"

#include <QTimer>
#include <algorithm>
#include <utility>

namespace korvane {

namespace {

constexpr int MS_PER_SECOND = 1000;

int held_to_auto_refresh_range(int seconds) {
    return std::clamp(seconds, AUTO_REFRESH_MIN_S, AUTO_REFRESH_MAX_S);
}

} // namespace

// One discovery from its start to the shown rows: the plan fixed at the start and the pings of
// the sweep that have ended.
struct DevicesController::DiscoveryRun {
    DiscoveryRun(DiscoveryPlan run_plan, QString lab_adapter)
        : plan(std::move(run_plan))
        , adapter(std::move(lab_adapter)) {}

    DiscoveryPlan plan;
    QString adapter;
    int ended = 0;
};

DevicesController::DevicesController(AppContext& app_context, const LabController& lab_controller,
                                     QObject* parent)
    : QObject(parent)
    , context(app_context)
    , lab(lab_controller)
    , lease_hint_text(lease_hint_at_build())
    , discovery_hint_text(discovery_hint_at_build())
    , sweeps(app_context.env.runner, app_context.env.platform) {
    // Connected first, so that every view drawing on these signals finds the rows rebuilt.
    for (auto changed :
         {&DevicesController::discovery_changed, &DevicesController::reservations_changed}) {
        connect(this, changed, this, [this] {
            ++device_inputs_version;
            unified_rows_stale = true;
        });
    }
}

DevicesController::~DevicesController() = default;

const DhcpBackend* DevicesController::dhcp_backend() const {
    return lab.running_dhcp();
}

// ---- The chosen rows ----

namespace {

SelectedDevice tidy_selection(const SelectedDevice& device) {
    return {device.ip.trimmed(), tidy_mac(device.mac), device.hostname};
}

// A choice of nothing is always valid.
bool still_listed(const std::vector<RowIdentity>& rows, const SelectedDevice& device) {
    return (device.ip.isEmpty() && device.mac.isEmpty()) ||
           row_to_reselect(rows, {device.ip, device.mac}).has_value();
}

} // namespace

void DevicesController::select_lease(const SelectedDevice& device) {
    chosen_lease = tidy_selection(device);
    Q_EMIT selection_changed();
}

void DevicesController::select_discovery(const SelectedDevice& device) {
    chosen_discovery = tidy_selection(device);
    Q_EMIT selection_changed();
}

void DevicesController::keep_valid_selection() {
    bool changed = false;
    if (!still_listed(row_identities(leases), chosen_lease)) {
        chosen_lease = {};
        changed = true;
    }
    if (!still_listed(row_identities(discovered), chosen_discovery)) {
        chosen_discovery = {};
        changed = true;
    }
    if (changed) {
        Q_EMIT selection_changed();
    }
}

// ---- Leases ----

// What a lease read gives the GUI thread: the rows, the device table built from them on the
// worker, and the faults with the lease file they are in.
struct DevicesController::LeaseView {
    QList<LeaseRow> rows;
    std::vector<DeviceRow> devices;
    QList<IniFault> faults;
};

void DevicesController::refresh_leases(bool silent) {
    const DhcpBackend* backend = dhcp_backend();
    if (!backend) {
        ++lease_generation;
        next_read_silent.reset();
        show_leases({}, std::nullopt, silent);
        return;
    }
    if (lease_read_running) {
        next_read_silent = next_read_silent.value_or(true) && silent;
        return;
    }
    start_lease_read(*backend, silent);
}

void DevicesController::start_lease_read(const DhcpBackend& backend, bool silent) {
    lease_read_running = true;
    const int generation = ++lease_generation;
    const int inputs_version = device_inputs_version;
    const QString lease_path = backend.lease_path();
    context.async.call(
        this,
        [read = backend.lease_reader(), discovery = discovered, reserved = reservations()] {
            LeaseReading reading = read();
            std::vector<DeviceRow> devices = unified_device_rows(reading.rows, discovery, reserved);
            return LeaseView{std::move(reading.rows), std::move(devices),
                             std::move(reading.faults)};
        },
        [this, generation, inputs_version, lease_path, silent](const TaskResult<LeaseView>& read) {
            lease_read_running = false;
            // A stopped or changed lab has shown its own leases since.
            if (generation == lease_generation && dhcp_backend() &&
                dhcp_backend()->lease_path() == lease_path) {
                if (read.ok()) {
                    lease_read_ended(*read.value, inputs_version == device_inputs_version, silent);
                } else {
                    if (!silent) {
                        context.log(QStringLiteral("Lease olvasás hiba: ") + read.error);
                    }
                    show_leases({}, std::nullopt, silent);
                }
            }
            if (const std::optional<bool> next = std::exchange(next_read_silent, std::nullopt)) {
                refresh_leases(*next);
            }
        });
}

// The device rows built on the worker hold only when no discovery or reservation changed since
// the read began.
void DevicesController::lease_read_ended(const LeaseView& view, bool devices_current, bool silent) {
    const QList<IniFault> fresh = lease_faults.unreported(view.faults);
    for (const IniFault& fault : silent ? fresh : view.faults) {
        context.log(QStringLiteral("Lease olvasás hiba: ") + dhcp_backend()->fault_text(fault));
    }
    show_leases(view.rows, devices_current ? std::optional(view.devices) : std::nullopt, silent);
}

void DevicesController::show_leases(QList<LeaseRow> rows,
                                    std::optional<std::vector<DeviceRow>> devices, bool silent) {
    leases = std::move(rows);
    unified_rows_stale = !devices;
    if (devices) {
        unified_rows = std::move(*devices);
    }
    const DhcpBackend* backend = dhcp_backend();
    lease_hint_text = korvane::lease_hint(current_leases_count(), backend && backend->is_running());
    keep_valid_selection();
    newest = follow_newest_lease(newest, lab.state().status.lab_running, lease_sightings(leases));
    Q_EMIT leases_changed();
    if (!silent) {
        context.log(QStringLiteral("Kiosztások frissítve: %1 db").arg(current_leases_count()));
    }
}

// ---- Lease auto-refresh ----

void DevicesController::use_leases_timer(QTimer* timer) {
    leases_timer = timer;
    timer->setInterval(auto_refresh_s * MS_PER_SECOND);
    connect(timer, &QTimer::timeout, this, [this] { refresh_leases(true); });
}

void DevicesController::on_auto_refresh_toggled(bool on) {
    const bool changed = on != auto_refresh_on;
    auto_refresh_on = on;
    if (leases_timer) {
        leases_timer->setInterval(auto_refresh_s * MS_PER_SECOND);
        on ? leases_timer->start() : leases_timer->stop();
    }
    // A session load sets the switch whether or not it changes: only a change is news.
    if (changed) {
        context.log(on ? QStringLiteral("Auto kiosztás frissítés: BE (%1 mp)").arg(auto_refresh_s)
                       : QStringLiteral("Auto kiosztás frissítés: KI"));
    }
    Q_EMIT auto_refresh_changed();
}

void DevicesController::on_auto_refresh_interval_changed(int seconds) {
    auto_refresh_s = held_to_auto_refresh_range(seconds);
    if (leases_timer) {
        leases_timer->setInterval(auto_refresh_s * MS_PER_SECOND);
    }
    Q_EMIT auto_refresh_changed();
}

// ---- Discovery ----

void DevicesController::set_activity(DevicesActivity activity) {
    current_activity = activity;
    Q_EMIT activity_changed();
}

QString DevicesController::busy_text() const {
    switch (current_activity) {
    case DevicesActivity::None:
        return {};
    case DevicesActivity::PingSweep:
        return ping_sweep_busy_text(discovery_run->ended, int(discovery_run->plan.sweep.size()));
    case DevicesActivity::Arp:
        return ARP_BUSY_TEXT;
    case DevicesActivity::PortScan:
        return port_scan_busy_text(port_scan_target);
    }
    return {};
}

void DevicesController::refresh_discovery_arp(bool ping_sweep) {
    if (busy()) {
        return;
    }
    discovery_run = std::make_unique<DiscoveryRun>(discovery_plan(lab.settings().form, ping_sweep),
                                                   lab.selected_adapter_alias());
    if (ping_sweep) {
        set_activity(DevicesActivity::PingSweep);
        sweep_pool();
    } else {
        read_neighbours();
    }
}

void DevicesController::sweep_pool() {
    sweeps.start(
        discovery_run->plan.sweep,
        [this](int ended) {
            discovery_run->ended = ended;
            Q_EMIT activity_changed();
        },
        [this](int finished) {
            context.log(
                QStringLiteral("Ping sweep lefutott: %1 cím (DHCP pool tartomány)").arg(finished));
            read_neighbours();
        });
}

void DevicesController::read_neighbours() {
    set_activity(DevicesActivity::Arp);
    const Platform& platform = *context.env.platform;
    context.async.run(
        neighbour_request(platform, discovery_run->adapter), this,
        [this, &platform](const RunOutcome& arp) {
            if (!arp.finished()) {
                discovery_failed(arp.error);
                return;
            }
            std::vector<DiscoveryRow> rows;
            try {
                rows = neighbour_rows(platform, arp.result, discovery_run->plan.network);
            } catch (const std::exception& error) {
                discovery_failed(error_text(error));
                return;
            }
            discovered = stamp_discovery_rows(rows, context.env.clock->now_str());
            discovery_hint_text = korvane::discovery_hint(discovery_count());
            discovery_run.reset();
            set_activity(DevicesActivity::None);
            keep_valid_selection();
            Q_EMIT discovery_changed();
            context.log(QStringLiteral("Felderítés frissítve: %1 db").arg(discovery_count()));
        });
}

void DevicesController::discovery_failed(const QString& error) {
    discovery_run.reset();
    set_activity(DevicesActivity::None);
    context.log(QStringLiteral("Felderítés hiba: ") + error);
    context.env.prompts->warning(QStringLiteral("Felderítés hiba\n") + error);
}

// ---- Mini port scan ----

void DevicesController::mini_portscan(const QString& target) {
    if (busy()) {
        return;
    }
    port_scan_target = target;
    context.log(mini_portscan_start_line(target));
    set_activity(DevicesActivity::PortScan);
    korvane::mini_portscan(target, this,
                           [this](const PortScanResult& result) { port_scan_done(result); });
}

void DevicesController::port_scan_done(const PortScanResult& result) {
    set_activity(DevicesActivity::None);
    const QString message = mini_portscan_message(result.target, result.open_ports);
    context.log(message);
    context.env.prompts->info(message);
}

// ---- The unified device table ----

const std::vector<DeviceRow>& DevicesController::device_rows() const {
    if (unified_rows_stale) {
        unified_rows = unified_device_rows(leases, discovered, reservations());
        unified_rows_stale = false;
    }
    return unified_rows;
}

void DevicesController::refresh_devices() {
    Q_EMIT devices_changed();
}

// ---- Reservations ----

std::vector<DhcpReservation> DevicesController::reservations() const {
    return normalize_reservations(context.documents.dhcp_reservations);
}

void DevicesController::set_reservations(const std::vector<DhcpReservation>& list) {
    context.documents.dhcp_reservations = reservations_to_json(normalize_reservations(list));
}

void DevicesController::refresh_reservations_ui() {
    set_reservations(reservations());
    Q_EMIT reservations_changed();
}

std::optional<QString> DevicesController::write_reservations() {
    try {
        context.documents.reservations_store.save(context.documents.dhcp_reservations);
        return std::nullopt;
    } catch (const std::exception& error) {
        return reservation_write_error(error_text(error));
    }
}

bool DevicesController::save_reservation(const ReservationForm& form) {
    const LabFormValues& lab_values = lab.settings().form;
    const ReservationSave save =
        apply_reservation_form(reservations(), form, lab_values.host_ip, lab_values.prefix);
    if (!save.ok()) {
        context.env.prompts->warning(RESERVATION_SAVE_ERROR_TITLE + QLatin1Char('\n') + save.error);
        return false;
    }
    set_reservations(save.list);
    const std::optional<QString> write_error = write_reservations();
    refresh_reservations_ui();
    if (write_error) {
        // The change stays in memory (and in the table) until the program ends.
        context.log(*write_error);
        context.env.prompts->warning(*write_error);
        return true;
    }
    for (const QString& line : reservation_saved_lines(save)) {
        context.log(line);
    }
    if (lab.state().status.lab_running && lab_values.dhcp_enabled) {
        context.log(QStringLiteral("Megjegyzés: a DHCP foglalás a következő Lab indításkor lép "
                                   "életbe."));
    }
    return true;
}

bool DevicesController::delete_reservation(const QString& mac) {
    std::vector<DhcpReservation> list = reservations();
    if (remove_reservations_of_mac(list, mac) == 0) {
        return false;
    }
    set_reservations(list);
    const std::optional<QString> write_error = write_reservations();
    refresh_reservations_ui();
    if (write_error) {
        context.log(*write_error);
        context.env.prompts->warning(*write_error);
    } else {
        context.log(QStringLiteral("DHCP foglalás törölve: %1").arg(mac.trimmed()));
    }
    return true;
}

LabStatusLineInput lab_status_line_input(const LabController& lab,
                                         const DevicesController& devices) {
    LabStatusLineInput input;
    if (const std::optional<LabAction> action = lab.current_action()) {
        input.busy_action = lab_action_label(*action);
    }
    const std::optional<LabSettings>& running = lab.state().running_lab;
    input.lab_running = lab.state().status.lab_running && running.has_value();
    if (input.lab_running) {
        input.adapter = running->adapter_alias;
        input.host = running->form.host_ip;
        input.prefix = running->form.prefix;
        input.leases = devices.current_leases_count();
    }
    return input;
}

} // namespace korvane
