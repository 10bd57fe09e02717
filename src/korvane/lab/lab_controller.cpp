#include "lab/lab_controller.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "lab/lab_controller_query.h"
#include "model/adapter_backup.h"
#include "model/adapter_view.h"
#include "model/admin_rights.h"
#include "model/ipv4.h"
#include "model/mac_address.h"
#include "model/window_documents.h"

namespace korvane {

namespace {

const QString ACTION_APPLY_HOST_IP = QStringLiteral("Host IP beállítás");
const QString ACTION_START_LAB = QStringLiteral("Lab indítása");
const QString SELECT_ADAPTER = QStringLiteral("Válassz lab adaptert.");

AdminState admin_state(bool is_admin) {
    return is_admin ? AdminState::Yes : AdminState::No;
}

} // namespace

QString lab_action_label(LabAction action) {
    switch (action) {
    case LabAction::RefreshAdapters:
        return QStringLiteral("Adapterlista frissítése");
    case LabAction::SelectAdapter:
        return QStringLiteral("Adapter állapot lekérése");
    case LabAction::Preflight:
        return QStringLiteral("Előellenőrzés");
    case LabAction::ApplyHostIp:
        return ACTION_APPLY_HOST_IP;
    case LabAction::StartLab:
        return ACTION_START_LAB;
    case LabAction::StopLab:
        return QStringLiteral("Lab leállítása");
    case LabAction::RestoreAdapter:
    case LabAction::UnfinishedLabCheck:
        return QStringLiteral("Adapter visszaállítása");
    }
    return {};
}

LabController::LabController(AppContext& app_context, QObject* parent)
    : QObject(parent)
    , context(app_context)
    , backup_store(app_context.env.paths->adapter_backup_path, app_context.log)
    , marker_store(app_context.env.paths->lab_marker_path)
    , dhcp_server(app_context)
    , preset_targets(app_context)
    , port_guard(app_context.env.packet_port, app_context.env.guard_timing) {
    connect(&port_guard, &LabPortGuard::other_server_heard, this,
            &LabController::other_server_heard);
    connect(&port_guard, &LabPortGuard::serving_failed, this, [this](const QString& error) {
        // Once per lab: the round repeats every minute.
        if (!serving_failure_logged) {
            serving_failure_logged = true;
            context.log(QStringLiteral("Port-őr hiba: ") + error);
        }
    });
    lab_settings.lease_seconds = lease_seconds_of_profile(context.documents.profile);
    if (const QString problem = profile_lease_problem(context.documents.profile);
        !problem.isEmpty()) {
        context.log(problem);
    }
}

LabController::~LabController() = default;

void LabController::publish() {
    lab.status.link = selected_adapter_link_info();
    follow_link_for_guard();
    Q_EMIT lab_changed(lab.status);
}

QString LabController::busy_text() const {
    if (!running_action) {
        return {};
    }
    const QString label = lab_action_label(*running_action);
    return waiting_for_guard ? label + QStringLiteral(" – várakozás a port-ellenőrzésre") : label;
}

// ---- Steps ----

bool LabController::begin(LabAction action, ActionDone done,
                          const std::function<void(Step)>& body) {
    if (running_action || closing) {
        return false;
    }
    running_action = action;
    action_live_state.reset();
    Q_EMIT busy_changed(true);
    body([this, action, done = std::move(done)](bool ok) {
        running_action.reset();
        action_live_state.reset();
        Q_EMIT busy_changed(false);
        Q_EMIT action_finished(action, ok);
        if (done) {
            done(ok);
        }
        run_idle_waiters();
    });
    return true;
}

void LabController::when_idle(std::function<void()> then) {
    idle_waiters.push_back(std::move(then));
    run_idle_waiters();
}

void LabController::run_idle_waiters() {
    while (!running_action && !closing && !idle_waiters.empty()) {
        const std::function<void()> then = std::move(idle_waiters.front());
        idle_waiters.erase(idle_waiters.begin());
        then();
    }
}

// Runs a synchronous service call on a worker; `done` gets its TaskResult on the GUI thread,
// unless the window is closing by then.
// ---- Adapters ----

bool LabController::refresh_adapters(ActionDone done) {
    return begin(LabAction::RefreshAdapters, std::move(done), [this](const Step& next) {
        adapter_list_read = false;
        lab.adapters.clear();
        const AdapterControl* net = &context.net;
        query([net] { return net->list_adapters(); },
              [this, net, next](const TaskResult<std::vector<AdapterListEntry>>& listed) {
                  if (listed.ok()) {
                      lab.adapters = *listed.value;
                  } else {
                      context.log(QStringLiteral("Adapter hiba: %1").arg(listed.error));
                  }
                  query([net] { return net->is_admin(); },
                        [this, next](const TaskResult<AdminCheck>& check) {
                            lab.status.admin = admin_state(check.ok() && check.value->is_admin);
                            lab.status.admin_error = check.ok() ? check.value->error : check.error;
                            finish_adapter_refresh();
                            next(true);
                        });
              });
    });
}

// The chosen adapter stays chosen while it is listed, with the state last read of it (a refresh
// during a lab must not leave the lab without its adapter); one that is gone is dropped.
void LabController::finish_adapter_refresh() {
    adapter_list_read = true;
    const QString chosen = lab.status.adapter;
    if (!find_listed_adapter(lab.adapters, chosen)) {
        set_selected_adapter(QString());
        set_runtime_state(std::monostate{});
    }
    Q_EMIT adapters_changed();
    publish();
    context.log(QStringLiteral("Adapterlista frissítve"));
}

bool LabController::select_adapter(const QString& alias, ActionDone done) {
    return begin(LabAction::SelectAdapter, std::move(done), [this, alias](const Step& next) {
        set_selected_adapter(alias);
        read_runtime_state([this, next] {
            publish();
            // The verdict is ready by the time the lab is started, as a rule.
            prefetch_guard(lab_settings.form, true);
            next(true);
        });
    });
}

QString LabController::selected_adapter_label() const {
    const std::optional<AdapterListEntry> entry = selected_adapter_meta();
    return entry ? adapter_selector_label(*entry) : ADAPTER_PLACEHOLDER;
}

std::optional<AdapterListEntry> LabController::selected_adapter_meta() const {
    return find_listed_adapter(lab.adapters, lab.status.adapter);
}

AdapterLinkInfo LabController::selected_adapter_link_info() const {
    // A selected adapter the list does not hold has no status.
    const AdapterListEntry entry = selected_adapter_meta().value_or(AdapterListEntry{});
    return adapter_link_info(lab.status.adapter.isEmpty() ? nullptr : &entry);
}

void LabController::require_win_admin(ActionDone done) {
    require_admin(true, done);
}

// `check` false skips the query: the lab being stopped was started by this program after the
// same check, and a process's elevation never changes while it runs.
void LabController::require_admin(bool check, const Step& next) {
    if (!check) {
        next(true);
        return;
    }
    const AdapterControl* net = &context.net;
    query([net] { return net->is_admin(); },
          [this, next](const TaskResult<AdminCheck>& result) {
              const AdminCheck check_result =
                  result.ok() ? *result.value : AdminCheck{false, result.error};
              lab.status.admin = admin_state(check_result.is_admin);
              lab.status.admin_error = check_result.error;
              publish();
              if (!check_result.is_admin) {
                  if (!check_result.error.isEmpty()) {
                      context.log(
                          QStringLiteral("Admin ellenőrzés hiba: %1").arg(check_result.error));
                  }
                  refuse(admin_required_text(on_windows()));
                  next(false);
                  return;
              }
              next(true);
          });
}

bool LabController::on_windows() const {
    return context.env.platform->is_windows();
}

// The selected adapter's live state, read on a worker; `then` runs once it is in lab state.
void LabController::read_runtime_state(const Then& then) {
    const QString alias = lab.status.adapter;
    if (alias.isEmpty()) {
        set_runtime_state(std::monostate{});
        then();
        return;
    }
    const quint64 generation = ++runtime_generation;
    const AdapterControl* net = &context.net;
    query([net, alias] { return net->get_ipv4_state(alias); },
          [this, alias, generation, then](const TaskResult<AdapterState>& state) {
              if (generation == runtime_generation) {
                  lab.adapter_runtime_state = state.ok() ? AdapterRuntimeState(*state.value)
                                                         : AdapterQueryFailure{alias, state.error};
              }
              then();
          });
}

void LabController::set_runtime_state(AdapterRuntimeState value) {
    ++runtime_generation;
    lab.adapter_runtime_state = std::move(value);
}

// ---- Lifecycle ----

// A running lab on another adapter gets its own settings back first, so that no backup or
// marker is left naming it.
void LabController::stop_other_lab_first(const QString& alias, bool restore_on_stop,
                                         const Then& then) {
    if (lab.status.lab_running && lab.running_lab && lab.running_lab->adapter_alias != alias) {
        stop_steps(restore_on_stop, [then](bool) { then(); });
        return;
    }
    then();
}

bool LabController::apply_host_ip(ActionDone done) {
    return begin(LabAction::ApplyHostIp, std::move(done),
                 [this, form = lab_settings.form](const Step& next) { apply_steps(form, next); });
}

// The checks before the adapter is changed (host IP, lab start): the admin check, a chosen
// adapter, a running lab on another adapter stopped first (it gets its own settings back before
// this one is checked: while it still carries the lab network, the preflight would see the two
// overlap), the link question and the preflight. `then` goes on with the adapter and the form's
// inputs; a refusal ends the action through `next`.
void LabController::checked_adapter_change(const LabFormValues& form, const QString& action_label,
                                           const Step& next, const AdapterChange& then) {
    // The port check starts at the click; the preflight below joins it.
    prefetch_guard(form, action_label != ACTION_APPLY_HOST_IP);
    require_admin(true, [this, form, action_label, next, then](bool admin) {
        const QString alias = lab.status.adapter;
        if (!admin) {
            next(false);
            return;
        }
        if (alias.isEmpty()) {
            context.env.prompts->warning(SELECT_ADAPTER);
            next(false);
            return;
        }
        stop_other_lab_first(
            alias, form.restore_on_stop, [this, form, action_label, alias, next, then] {
                if (!confirm_adapter_link_for_action(action_label)) {
                    next(false);
                    return;
                }
                preflight_step(form, false, true, action_label,
                               [form, alias, next, then](bool proceed) {
                                   if (!proceed) {
                                       next(false);
                                       return;
                                   }
                                   then(alias, *korvane::validate_inputs(form).inputs);
                               });
            });
    });
}

void LabController::apply_steps(const LabFormValues& form, const Step& next) {
    checked_adapter_change(
        form, ACTION_APPLY_HOST_IP, next,
        [this, next](const QString& alias, const LabInputs& inputs) {
            set_lab_address(
                alias, inputs, [this, alias, inputs, next](const std::optional<LabError>& error) {
                    if (error) {
                        report_lab_error(QStringLiteral("Host IP hiba"), *error);
                        next(false);
                        return;
                    }
                    context.log(QStringLiteral("Host IP beállítva: %1 -> %2/%3")
                                    .arg(alias, inputs.host, QString::number(inputs.prefix)));
                    publish();
                    next(true);
                });
        });
}

bool LabController::restore_adapter(ActionDone done) {
    return begin(LabAction::RestoreAdapter, std::move(done), [this](const Step& next) {
        restore_steps(true, [this, next](bool restored) {
            if (!restored) {
                next(false);
                return;
            }
            read_runtime_state([this, next] {
                publish();
                next(true);
            });
        });
    });
}

// Puts the backup back: the admin check (unless `check_admin` is false), the backup, the
// restore, its messages. Draws nothing; the caller reads the adapter's state afterwards.
void LabController::restore_steps(bool check_admin, const Step& next) {
    require_admin(check_admin, [this, next](bool admin) {
        if (!admin) {
            next(false);
            return;
        }
        const Json backup = load_adapter_backup();
        if (backup.empty()) {
            context.env.prompts->info(QStringLiteral("Nincs mentett adapter állapot."));
            next(false);
            return;
        }
        const AdapterState state = AdapterState::from_json(backup);
        const AdapterControl* net = &context.net;
        query([net, state] { net->restore_state(state); },
              [this, state, next](const TaskResult<std::monostate>& restored) {
                  if (!restored.ok()) {
                      report_lab_error(QStringLiteral("Visszaállítás hiba"), {restored.error});
                      next(false);
                      return;
                  }
                  lab.pre_lab_backup_alias.clear();
                  remove_marker();
                  context.log(QStringLiteral("Adapter visszaállítva: %1")
                                  .arg(state.alias.isEmpty() ? QStringLiteral("?") : state.alias));
                  next(true);
              });
    });
}

bool LabController::start_lab(ActionDone done) {
    return begin(LabAction::StartLab, std::move(done),
                 [this, form = lab_settings.form](const Step& next) { start_steps(form, next); });
}

void LabController::start_steps(const LabFormValues& form, const Step& next) {
    checked_adapter_change(
        form, ACTION_START_LAB, next,
        [this, form, next](const QString& alias, const LabInputs& inputs) {
            // One server per lab: a repeated start replaces the held server instead of adding
            // one.
            dhcp_server.stop();
            set_lab_address(
                alias, inputs,
                [this, form, alias, inputs, next](const std::optional<LabError>& error) {
                    if (error) {
                        report_lab_error(QStringLiteral("Lab indítás hiba"), *error);
                        next(false);
                        return;
                    }
                    finish_lab_start(form, alias, inputs, next);
                });
        });
}

// After the lab address was set: the DHCP server (when the form wants one) and the running lab.
void LabController::finish_lab_start(const LabFormValues& form, const QString& alias,
                                     const LabInputs& inputs, const Step& next) {
    context.log(QStringLiteral("Lab adapter előkészítve: %1 (%2/%3)")
                    .arg(alias, inputs.host, QString::number(inputs.prefix)));
    try {
        if (form.dhcp_enabled) {
            start_dhcp_backend(inputs);
        } else {
            lab.status.dhcp = DhcpRunState::Disabled;
            lab.status.backend = BackendState::NotApplicable;
        }
    } catch (const std::exception& start_error) {
        report_lab_error(QStringLiteral("Lab indítás hiba"), {error_text(start_error)});
        next(false);
        return;
    }
    lab.status.lab_running = true;
    lab.running_lab = lab_settings;
    lab.running_lab->form = form;
    lab.running_lab->adapter_alias = alias;
    start_serving_guard(inputs);
    Q_EMIT runtime_polling(true);
    publish();
    next(true);
}

void LabController::start_dhcp_backend(const LabInputs& inputs) {
    const auto exe = dhcp_server.start(lab.status.adapter, inputs, int(lab_settings.lease_seconds));
    lab.status.dhcp = exe ? DhcpRunState::Running : DhcpRunState::ServerMissing;
    lab.status.backend = exe ? BackendState::Server : BackendState::None;
    lab.status.backend_exe = exe.value_or(QString());
    if (std::optional<LabMarker> marker = exe ? marker_store.load() : std::nullopt) {
        marker->dhcp_started = true;
        try {
            save_marker(*marker);
        } catch (const std::exception& error) {
            // The marker still names the adapter, which is what a restore needs.
            context.log(QStringLiteral("Lab jelölő mentése sikertelen: ") + error_text(error));
        }
    }
}

bool LabController::stop_lab(ActionDone done) {
    return begin(LabAction::StopLab, std::move(done),
                 [this, restore_on_stop = lab_settings.form.restore_on_stop](const Step& next) {
                     stop_steps(restore_on_stop, next);
                 });
}

void LabController::stop_steps(bool restore_on_stop, const Step& next) {
    // First: a tick behind a box of the restore below would mark the stopped server "Leállt".
    Q_EMIT runtime_polling(false);
    port_guard.stop_serving();
    dhcp_server.stop();
    lab.status.dhcp = DhcpRunState::Stopped;
    lab.status.backend = BackendState::None;
    const Step finish = [this, next](bool) {
        // The restore reports its own failures; nothing may keep the lab from stopping.
        lab.status.lab_running = false;
        lab.running_lab.reset();
        read_runtime_state([this, next] {
            publish();
            next(true);
        });
    };
    if (!restore_on_stop) {
        // The user chose to keep the lab address: nothing is left to undo.
        remove_marker();
        finish(true);
        return;
    }
    restore_steps(!lab.status.lab_running, finish);
}

void LabController::poll_runtime() {
    const bool dhcp_enabled = lab_settings.form.dhcp_enabled;
    if (running_action || poll_in_flight || closing) {
        return;
    }
    if (dhcp_server.is_running()) {
        lab.status.dhcp = DhcpRunState::Running;
    } else if (lab.status.lab_running && dhcp_enabled) {
        lab.status.dhcp = DhcpRunState::Ended;
    }
    poll_in_flight = true;
    read_runtime_state([this] {
        poll_in_flight = false;
        if (!running_action) {
            publish();
        }
    });
}

bool LabController::offer_unfinished_lab_restore(ActionDone done) {
    const std::optional<LabMarker> marker = marker_store.load();
    if (!marker) {
        return false;
    }
    return begin(LabAction::UnfinishedLabCheck, std::move(done), [this, marker](const Step& next) {
        context.log(unfinished_lab_summary(*marker));
        if (!context.env.prompts->warning_question_default_yes(unfinished_lab_question(*marker))) {
            lab.unfinished_lab = marker;
            publish();
            next(false);
            return;
        }
        restore_steps(true, [this, marker, next](bool restored) {
            if (!restored) {
                lab.unfinished_lab = marker; // still to be undone: the panel keeps saying so
            }
            read_runtime_state([this, restored, next] {
                publish();
                next(restored);
            });
        });
    });
}

void LabController::cleanup_on_close() {
    const bool restore_on_stop = lab_settings.form.restore_on_stop;
    closing = true;
    port_guard.stop_serving();
    context.async.wait_for_done();
    running_action.reset();
    try {
        dhcp_server.shut_down();
        const bool change_not_undone = lab.status.lab_running || marker_store.load().has_value();
        if (change_not_undone && restore_on_stop) {
            const Json backup = load_adapter_backup();
            if (!backup.empty()) {
                // The window is going away: the restore runs here, after the last step ended.
                context.net.restore_state(AdapterState::from_json(backup));
                lab.pre_lab_backup_alias.clear();
                marker_store.remove();
            }
        }
    } catch (const std::exception& error) {
        context.log(QStringLiteral("Kilépési cleanup hiba: ") + error_text(error));
    }
}

Json LabController::load_adapter_backup() const {
    const Json backup = backup_store.load(Json::object());
    return backup.is_object() ? backup : Json::object();
}

void LabController::take_pre_lab_backup(
    const QString& alias, const LabInputs& inputs,
    const std::function<void(const std::optional<AdapterState>&, const std::optional<LabError>&)>&
        then) {
    if (lab.pre_lab_backup_alias == alias) {
        // Already holds this adapter's state from before the lab; the adapter now carries ours.
        then(AdapterState::from_json(load_adapter_backup()), std::nullopt);
        return;
    }
    with_live_state(alias, [this, alias, inputs, then](const TaskResult<AdapterState>& state) {
        if (!state.ok()) {
            then(std::nullopt, LabError{state.error});
            return;
        }
        const Json live = state.value->to_json();
        Json backup = load_adapter_backup();
        const std::optional<LabMarker> marker = marker_store.load();
        switch (backup_decision(backup, marker, alias, live, inputs.host, inputs.prefix)) {
        case BackupDecision::Refuse:
            then(std::nullopt, LabError{backup_refused_text(*marker)});
            return;
        case BackupDecision::Save:
            try {
                backup_store.save(live);
            } catch (const std::exception& error) {
                then(std::nullopt, LabError{error_text(error)});
                return;
            }
            backup = live;
            break;
        case BackupDecision::Keep:
            break;
        }
        lab.pre_lab_backup_alias = alias;
        then(AdapterState::from_json(backup), std::nullopt);
    });
}

// set_static_ip removes the old addresses before it adds the new one, so a refusal can leave the
// adapter without any address: the backup is put back at once, and the error carries how that
// went.
void LabController::set_lab_address(const QString& alias, const LabInputs& inputs,
                                    const Failed& then) {
    take_pre_lab_backup(
        alias, inputs,
        [this, alias, inputs, then](const std::optional<AdapterState>& backup,
                                    const std::optional<LabError>& backup_error) {
            if (backup_error) {
                then(backup_error);
                return;
            }
            try {
                // Before the first change: a crash from here on leaves the marker behind.
                save_marker(LabMarker{.alias = alias,
                                      .host = inputs.host,
                                      .prefix = inputs.prefix,
                                      .started_at = context.env.clock->now_str(),
                                      .dhcp_started = false});
            } catch (const std::exception& error) {
                then(LabError{error_text(error)});
                return;
            }
            const AdapterControl* net = &context.net;
            query([net, alias, inputs] { net->set_static_ip(alias, inputs.host, inputs.prefix); },
                  [this, net, alias, inputs, backup = *backup,
                   then](const TaskResult<std::monostate>& set) {
                      if (set.ok()) {
                          set_runtime_state(static_ip_state(alias, inputs.host, inputs.prefix));
                          then(std::nullopt);
                          return;
                      }
                      query([net, backup] { net->restore_state(backup); },
                            [this, error = set.error,
                             then](const TaskResult<std::monostate>& restored) {
                                if (restored.ok()) {
                                    remove_marker();
                                    then(LabError{
                                        error, QStringLiteral(
                                                   "Az adapter korábbi állapota visszaállítva.")});
                                    return;
                                }
                                then(LabError{error, QStringLiteral("Az adapter visszaállítása nem "
                                                                    "sikerült: ") +
                                                         restored.error});
                            });
                  });
        });
}

void LabController::save_marker(const LabMarker& marker) {
    marker_store.save(marker);
    lab.unfinished_lab.reset();
}

// A marker that cannot be removed only makes the next start offer a restore; that is logged.
void LabController::remove_marker() {
    try {
        marker_store.remove();
        lab.unfinished_lab.reset();
    } catch (const std::exception& error) {
        context.log(QStringLiteral("Lab jelölő törlése sikertelen: ") + error_text(error));
    }
}

void LabController::refuse(const QString& text) {
    context.log(text);
    context.env.prompts->warning(text);
}

void LabController::report_lab_error(const QString& prefix, const LabError& error) {
    QString text = error.text;
    context.log(prefix + QStringLiteral(": ") + text);
    if (!error.outcome.isEmpty()) {
        context.log(error.outcome);
        text += QLatin1Char('\n') + error.outcome;
    }
    context.env.prompts->critical(text);
}

} // namespace korvane
