// Lab start and stop: the adapter backup, the host address, the DHCP server, the runtime poll
// and the clean-up when the window closes.

#include "main_window.h"

#include "model/adapter_backup.h"
#include "model/reservations.h"
#include "base/error.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace korvane {

namespace {

const QString ACTION_APPLY_HOST_IP = QStringLiteral("Host IP beállítás");
const QString ACTION_START_LAB = QStringLiteral("Lab indítása");
const QString SELECT_ADAPTER = QStringLiteral("Válassz lab adaptert.");

// set_static_ip removes the old addresses before it adds the new one, so a refusal can leave the
// adapter without any address. This carries the refusal and what putting the backup back gave.
class StaticAddressError : public Error {
public:
    StaticAddressError(const QString& message, QString restore_outcome)
        : Error(message)
        , outcome(std::move(restore_outcome)) {}

    QString outcome;
};

} // namespace

void MainWindow::apply_host_ip() {
    if (!require_win_admin()) {
        return;
    }
    const QString alias = selected_adapter_alias();
    if (alias.isEmpty()) {
        env.prompts->warning(SELECT_ADAPTER);
        return;
    }
    try {
        if (!confirm_adapter_link_for_action(ACTION_APPLY_HOST_IP) ||
            !run_lab_preflight(false, true, ACTION_APPLY_HOST_IP)) {
            return;
        }
        const LabInputs inputs = validate_inputs();
        _set_lab_address(alias, inputs);
        refresh_adapter_runtime_state();
        log(QStringLiteral("Host IP beállítva: %1 -> %2/%3")
                .arg(alias, inputs.host)
                .arg(inputs.prefix));
        // Also rewrites the runtime panel. The wizard help refreshes here once it exists.
        _refresh_status_cards();
    } catch (const std::exception& error) {
        _report_lab_error(QStringLiteral("Host IP hiba"), error);
    }
}

void MainWindow::restore_adapter() {
    if (!require_win_admin()) {
        return;
    }
    const Json backup = _load_adapter_backup();
    if (backup.empty()) {
        env.prompts->info(QStringLiteral("Nincs mentett adapter állapot."));
        return;
    }
    try {
        const AdapterState state = AdapterState::from_json(backup);
        net->restore_state(state);
        pre_lab_backup_alias.clear();
        refresh_adapter_runtime_state();
        log(QStringLiteral("Adapter visszaállítva: %1")
                .arg(state.alias.isEmpty() ? QStringLiteral("?") : state.alias));
        _refresh_status_cards();
    } catch (const std::exception& error) {
        _report_lab_error(QStringLiteral("Visszaállítás hiba"), error);
    }
}

void MainWindow::start_lab() {
    if (!require_win_admin()) {
        return;
    }
    const QString alias = selected_adapter_alias();
    if (alias.isEmpty()) {
        env.prompts->warning(SELECT_ADAPTER);
        return;
    }
    if (lab_running && running_lab_alias != alias) {
        // The other adapter gets its own settings back before this one is checked: while it
        // still carries the lab network, the preflight would see the two overlap.
        stop_lab();
    }
    try {
        if (!confirm_adapter_link_for_action(ACTION_START_LAB) ||
            !run_lab_preflight(false, true, ACTION_START_LAB)) {
            return;
        }
        const LabInputs inputs = validate_inputs();
        // One server per lab: a repeated start replaces the held server instead of adding one.
        _stop_dhcp_backend();
        _set_lab_address(alias, inputs);
        refresh_adapter_runtime_state();
        lbl_lab->setText(alias);
        log(QStringLiteral("Lab adapter előkészítve: %1 (%2/%3)")
                .arg(alias, inputs.host)
                .arg(inputs.prefix));
        if (chk_dhcp->isChecked()) {
            _start_dhcp_backend(inputs);
        } else {
            lbl_dhcp->setText(QStringLiteral("Kikapcsolva"));
            lbl_backend->setText(QStringLiteral("n/a"));
        }
        lab_running = true;
        running_lab_alias = alias;
        btn_start->setEnabled(false);
        btn_stop->setEnabled(true);
        timer->start();
        // Also rewrites the runtime panel. The wizard help refreshes here once it exists.
        _refresh_status_cards();
        refresh_leases(true);
    } catch (const std::exception& error) {
        _report_lab_error(QStringLiteral("Lab indítás hiba"), error);
    }
}

void MainWindow::stop_lab() {
    // First: a tick behind a box of the restore below would mark the stopped server "Leállt".
    timer->stop();
    _stop_dhcp_backend();
    lbl_dhcp->setText(QStringLiteral("Leállítva"));
    lbl_backend->setText(QStringLiteral("nincs"));
    if (chk_restore->isChecked()) {
        try {
            restore_adapter();
        } catch (...) {
            // restore_adapter reports its own failures; nothing may keep the lab from stopping.
        }
    }
    lab_running = false;
    running_lab_alias.clear();
    refresh_adapter_runtime_state();
    btn_start->setEnabled(true);
    btn_stop->setEnabled(false);
    // The wizard help refreshes here once it exists.
    _refresh_status_cards();
    refresh_leases(true);
}

void MainWindow::poll_runtime() {
    if (dhcp && dhcp->is_running()) {
        lbl_dhcp->setText(QStringLiteral("Fut"));
    } else if (lab_running && chk_dhcp->isChecked()) {
        lbl_dhcp->setText(QStringLiteral("Leállt"));
    }
    refresh_adapter_runtime_state();
    // The wizard help refreshes here once it exists.
    _refresh_status_cards();
    refresh_leases(true);
}

void MainWindow::_cleanup_lab_on_close() {
    try {
        if (dhcp) {
            dhcp->stop();
            dhcp.reset();
        }
        if (lab_running && chk_restore && chk_restore->isChecked() && env.platform->is_windows()) {
            const Json backup = _load_adapter_backup();
            if (!backup.empty()) {
                net->restore_state(AdapterState::from_json(backup));
                pre_lab_backup_alias.clear();
            }
        }
    } catch (const std::exception& error) {
        log(QStringLiteral("Kilépési cleanup hiba: ") + error_text(error));
    }
}

std::vector<DhcpReservation> MainWindow::_reservations_for_current_network() {
    const LabFormValues form = lab_form_values();
    const ReservationFilter filter =
        reservations_in_network(dhcp_reservations, form.host_ip, form.prefix);
    if (filter.left_out > 0) {
        log(QStringLiteral("DHCP foglalás szűrés: %1 db kívül esett az aktuális lab hálózaton (%2)")
                .arg(filter.left_out)
                .arg(filter.subnet));
    }
    return filter.kept;
}

Json MainWindow::_load_adapter_backup() const {
    const Json backup = backup_store.load(Json::object());
    return backup.is_object() ? backup : Json::object();
}

AdapterState MainWindow::_take_pre_lab_backup(const QString& alias, const LabInputs& inputs) {
    if (pre_lab_backup_alias == alias) {
        // Already holds this adapter's state from before the lab; the adapter now carries ours.
        return AdapterState::from_json(_load_adapter_backup());
    }
    const Json live = net->get_ipv4_state(alias).to_json();
    Json backup = _load_adapter_backup();
    if (!is_backup_of_abandoned_lab(backup, alias, live, inputs.host, inputs.prefix)) {
        backup_store.save(live);
        backup = live;
    }
    pre_lab_backup_alias = alias;
    return AdapterState::from_json(backup);
}

void MainWindow::_set_lab_address(const QString& alias, const LabInputs& inputs) {
    const AdapterState backup = _take_pre_lab_backup(alias, inputs);
    try {
        net->set_static_ip(alias, inputs.host, inputs.prefix);
    } catch (const std::exception& error) {
        QString outcome = QStringLiteral("Az adapter korábbi állapota visszaállítva.");
        try {
            net->restore_state(backup);
        } catch (const std::exception& restore_error) {
            outcome = QStringLiteral("Az adapter visszaállítása nem sikerült: ") +
                      error_text(restore_error);
        }
        throw StaticAddressError(error_text(error), outcome);
    }
}

void MainWindow::_start_dhcp_backend(const LabInputs& inputs) {
    const std::optional<QString> exe = resolve_dhcp_exe();
    if (!exe) {
        lbl_backend->setText(QStringLiteral("nincs"));
        lbl_dhcp->setText(QStringLiteral("Hiányzik a dhcpsrv.exe"));
        env.prompts->warning(QStringLiteral("A host IP be lett állítva, de nincs beállítva az Open "
                                            "DHCP Server (dhcpsrv.exe).\n\nEszközkönyvtár fül -> "
                                            "Open DHCP Server -> EXE útvonal"));
        return;
    }
    const std::vector<DhcpReservation> reservations = _reservations_for_current_network();
    dhcp = std::make_unique<OpenDhcpBackend>(*exe, env.paths->runtime_dir);
    const std::optional<QString> router = _dhcp_offer_router_value();
    const std::optional<QString> dns = _dhcp_offer_dns_value();
    DhcpConfig config;
    config.bind_ip = inputs.host;
    config.subnet_mask = inputs.netmask;
    config.pool_start = inputs.pool_start;
    config.pool_end = inputs.pool_end;
    config.lease_time_seconds = int(current_lease_seconds);
    config.include_router = router.has_value();
    config.include_dns = dns.has_value();
    config.router_ip = router.value_or(QString());
    config.dns_ip = dns.value_or(QString());
    config.reservations = reservations_to_json(reservations);
    dhcp->start(config);
    lbl_dhcp->setText(QStringLiteral("Fut"));
    lbl_backend->setText(*exe);
    log(QStringLiteral("Open DHCP Server elindítva: ") + *exe);
    log(QStringLiteral("DHCP foglalások betöltve: %1 db").arg(reservations.size()));
}

void MainWindow::_stop_dhcp_backend() {
    if (!dhcp) {
        return;
    }
    try {
        dhcp->stop();
        log(QStringLiteral("DHCP backend leállítva"));
    } catch (const std::exception& error) {
        log(QStringLiteral("DHCP leállítás hiba: ") + error_text(error));
    }
    dhcp.reset();
}

void MainWindow::_report_lab_error(const QString& prefix, const std::exception& error) {
    QString text = error_text(error);
    log(prefix + QStringLiteral(": ") + text);
    if (const auto* address_error = dynamic_cast<const StaticAddressError*>(&error)) {
        log(address_error->outcome);
        text += QLatin1Char('\n') + address_error->outcome;
    }
    env.prompts->critical(text);
}

} // namespace korvane
