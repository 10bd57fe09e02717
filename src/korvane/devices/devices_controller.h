#pragma once

#include "lab/lab_controller.h"
#include "model/device_views.h"
#include "model/devices.h"
#include "model/discovery.h"
#include "model/lab_status_line.h"
#include "model/newest_lease.h"
#include "model/reservations.h"
#include "services/dhcp_backend.h"
#include "services/discovery_commands.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace korvane {

struct AppContext;
class PortScan;
struct PortScanResult;

// A row the user chose in the lease or the discovery table: its address (trimmed), MAC (tidy
// form) and host name as listed. All empty when no row is chosen.
struct SelectedDevice {
    QString ip;
    QString mac;
    QString hostname;
};

// What the discovery panel is busy with; one at a time.
enum class DevicesActivity { None, PingSweep, Arp, PortScan };

// The devices and leases state that outlives the "Kiosztások" page's widgets and that other
// pages read: the last lease rows and their count, the lease auto-refresh, the discovery rows,
// the lease and discovery rows the user chose, the reservations (kept in Documents, which lab
// start and the configuration export read), and the discovery and port-scan runs. It reads the
// lab (its server, settings and adapter) from the lab controller and never touches a widget;
// every change is announced by a signal, so the page draws it whenever it exists.
class DevicesController : public QObject {
    Q_OBJECT

public:
    DevicesController(AppContext& context, const LabController& lab, QObject* parent = nullptr);
    ~DevicesController() override;
    // The lab it reads, for the views that follow the lab's settings too.
    const LabController& lab_controller() const { return lab; }

    // ---- Leases ----
    // Reads the running server's leases on a worker and announces them when read (at once when
    // no server runs). A broken lease section is logged once while it stays in the file (every
    // time on a manual refresh); an unreadable file only on a manual refresh. A refresh asked
    // for while one reads follows it; a read the lab's change has made stale is dropped.
    void refresh_leases(bool silent = false);
    const QList<LeaseRow>& lease_rows() const { return leases; }
    int current_leases_count() const { return int(leases.size()); }
    const HintText& lease_hint() const { return lease_hint_text; }
    // The lease that appeared last since the lab started; absent before the first.
    const std::optional<LeaseSighting>& newest_lease() const { return newest.lease; }

    // ---- Lease auto-refresh on the window's leases_timer ----
    void use_leases_timer(QTimer* timer);
    void on_auto_refresh_toggled(bool on);
    // Sets the interval (held to 2–30 s) without starting or stopping the timer.
    void on_auto_refresh_interval_changed(int seconds);
    bool auto_refresh_enabled() const { return auto_refresh_on; }
    int auto_refresh_seconds() const { return auto_refresh_s; }

    // ---- Discovery and the mini port scan ----
    // One read of the neighbour table (`arp -a` on Windows, `ip -j neigh` of the lab adapter
    // elsewhere), after a bounded-parallel ping sweep of the pool when asked. The lab network
    // and adapter are read once, when the run starts. Refused while anything else runs.
    void refresh_discovery_arp(bool ping_sweep = false);
    const std::vector<DiscoveryRow>& discovery_rows() const { return discovered; }
    int discovery_count() const { return int(discovered.size()); }
    const HintText& discovery_hint() const { return discovery_hint_text; }
    // Probes the quick port list of `target` and shows the result. Refused while anything runs.
    void mini_portscan(const QString& target);
    DevicesActivity activity() const { return current_activity; }
    bool busy() const { return current_activity != DevicesActivity::None; }
    // The line the discovery panel shows while busy; empty when idle.
    QString busy_text() const;

    // ---- The chosen rows; a choice whose row leaves its list is cleared ----
    const SelectedDevice& selected_lease() const { return chosen_lease; }
    const SelectedDevice& selected_discovery() const { return chosen_discovery; }
    void select_lease(const SelectedDevice& device);
    void select_discovery(const SelectedDevice& device);
    // The lease and discovery counts the lab's runtime panel shows.
    DeviceCounts counts() const { return {current_leases_count(), discovery_count()}; }

    // ---- The unified device table ----
    // Built with the leases on the lease read's worker; again here after the discovery rows or
    // the reservations changed.
    const std::vector<DeviceRow>& device_rows() const;
    // Asks every view of the device table to draw again (adapter change, session load).
    void refresh_devices();

    // ---- Reservations ----
    std::vector<DhcpReservation> reservations() const;
    // Puts the in-memory list into its normal form and announces it.
    void refresh_reservations_ui();
    // Saves the form into the list and the file. False when the form was refused (the warning
    // was shown and nothing changed).
    bool save_reservation(const ReservationForm& form);
    // Removes every reservation of the MAC and writes the file. False when there was none.
    bool delete_reservation(const QString& mac);

Q_SIGNALS:
    void leases_changed();
    void discovery_changed();
    void reservations_changed();
    // Only the device table: nothing of its three lists changed here.
    void devices_changed();
    void activity_changed();
    void auto_refresh_changed();
    void selection_changed();

private:
    struct DiscoveryRun;
    struct LeaseView;

    void start_lease_read(const DhcpBackend& backend, bool silent);
    void lease_read_ended(const LeaseView& view, bool devices_current, bool silent);
    // The rows to show, with their device table when it was built with them.
    void show_leases(QList<LeaseRow> rows, std::optional<std::vector<DeviceRow>> devices,
                     bool silent);

    void set_activity(DevicesActivity activity);
    void sweep_pool();
    void read_neighbours();
    void discovery_failed(const QString& error);
    void port_scan_done(const PortScanResult& result);
    const DhcpBackend* dhcp_backend() const;
    // Drops a chosen row that is no longer listed.
    void keep_valid_selection();
    void set_reservations(const std::vector<DhcpReservation>& list);
    // Writes the list; the error text for the log and the box when that failed.
    std::optional<QString> write_reservations();

    AppContext& context;
    const LabController& lab;

    QList<LeaseRow> leases;
    // The read under way and the refresh asked for meanwhile (silent unless one was not).
    int lease_generation = 0;
    bool lease_read_running = false;
    std::optional<bool> next_read_silent;
    // The device rows and the discovery/reservation changes since they were built.
    mutable std::vector<DeviceRow> unified_rows;
    mutable bool unified_rows_stale = true;
    int device_inputs_version = 0;
    SelectedDevice chosen_lease;
    SelectedDevice chosen_discovery;
    HintText lease_hint_text;
    LeaseFaultMemory lease_faults;
    NewestLease newest;

    QPointer<QTimer> leases_timer;
    bool auto_refresh_on = false;
    int auto_refresh_s = AUTO_REFRESH_DEFAULT_S;

    std::vector<DiscoveryRow> discovered;
    HintText discovery_hint_text;
    std::unique_ptr<DiscoveryRun> discovery_run;
    QString port_scan_target;
    DevicesActivity current_activity = DevicesActivity::None;
    // Last, so destroyed first: no ping result arrives after the run's state is gone.
    PingSweepRunner sweeps;
};

// What the lab's state line (status bar, Kiosztások) shows: the action under way, or the running
// lab's adapter, address and lease count.
LabStatusLineInput lab_status_line_input(const LabController& lab,
                                         const DevicesController& devices);

} // namespace korvane
