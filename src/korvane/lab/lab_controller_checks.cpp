#include "lab/lab_controller.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "lab/lab_controller_query.h"
#include "model/adapter_view.h"
#include "model/ipv4.h"
#include "model/mac_address.h"

// The lab controller's checks before an adapter change: the inputs, the link, the preflight
// report with its questions, and the isolation guard on the lab port before and while serving.

namespace korvane {

// ---- Checks ----

LabInputs LabController::validate_inputs(const LabFormValues& form) {
    const LabValidation validation = korvane::validate_inputs(form);
    if (!validation.ok()) {
        throw Error(validation.error);
    }
    return *validation.inputs;
}

bool LabController::confirm_adapter_link_for_action(const QString& action_label) {
    const AdapterLinkInfo link = selected_adapter_link_info();
    if (!link.problem) {
        return true;
    }
    if (!context.env.prompts->question(
            link_confirmation_question(lab.status.adapter, link, action_label))) {
        context.log(
            QStringLiteral("Művelet megszakítva link figyelmeztetés miatt: %1").arg(action_label));
        return false;
    }
    context.log(QStringLiteral("Link figyelmeztetés felülbírálva: %1 (%2)")
                    .arg(action_label, link_question_status(link)));
    return true;
}

// The live state of `alias` read once per action: the preflight's read serves the backup too.
void LabController::with_live_state(
    const QString& alias, const std::function<void(const TaskResult<AdapterState>&)>& then) {
    if (action_live_state && action_live_state->alias == alias) {
        then({*action_live_state, QString()});
        return;
    }
    const AdapterControl* net = &context.net;
    query([net, alias] { return net->get_ipv4_state(alias); },
          [this, then](const TaskResult<AdapterState>& state) {
              if (state.ok() && busy()) {
                  action_live_state = *state.value;
              }
              then(state);
          });
}

void LabController::build_lab_preflight(std::function<void(const PreflightReport&)> done) {
    preflight_report(lab_settings.form, true, std::move(done));
}

void LabController::preflight_report(const LabFormValues& form, bool dhcp_scope,
                                     std::function<void(const PreflightReport&)> done) {
    auto input = std::make_shared<PreflightInput>();
    input->alias = lab.status.adapter;
    input->form = form;
    // The report stops before the adapter checks without an adapter or with a form error, so
    // the adapter is only queried when its answers are read.
    if (input->alias.isEmpty() || !korvane::validate_inputs(input->form).ok()) {
        done(korvane::build_lab_preflight(*input));
        return;
    }
    const Then read_live_state = [this, input, dhcp_scope, done] {
        with_live_state(
            input->alias, [this, input, dhcp_scope, done](const TaskResult<AdapterState>& state) {
                // An unreadable live state only leaves out the gateway and DNS warnings.
                if (state.ok()) {
                    input->live_state = live_state_from_json(state.value->to_json());
                }
                const AdapterListEntry entry =
                    find_listed_adapter(lab.adapters, input->alias).value_or(AdapterListEntry{});
                input->link = adapter_link_summary(&entry);
                input->dhcp_executable_exists = dhcp_server.known_exe().has_value();
                input->dhcp_from_tool_library = on_windows();
                with_port_guard(input->form, dhcp_scope, [input, done](const PortGuardInput& port) {
                    input->port_guard = port;
                    done(korvane::build_lab_preflight(*input));
                });
            });
    };
    if (!input->form.safety_guard) {
        read_live_state();
        return;
    }
    // The other adapters are the listed ones: the list the selection was made from.
    const AdapterControl* net = &context.net;
    query([net] { return net->list_ipv4_addresses(); },
          [this, input, read_live_state](const TaskResult<std::vector<InterfaceAddressRow>>& rows) {
              // Without the other adapters' networks only the overlap check is left out.
              if (rows.ok()) {
                  input->other_networks = korvane::collect_other_adapter_networks(
                      lab.adapters, *rows.value, input->alias);
              }
              read_live_state();
          });
}

bool LabController::run_lab_preflight(bool show_dialog, bool confirm_warnings,
                                      const QString& action_label, ActionDone done) {
    return begin(LabAction::Preflight, std::move(done),
                 [this, form = lab_settings.form, show_dialog, confirm_warnings,
                  action_label](const Step& next) {
                     preflight_step(form, show_dialog, confirm_warnings, action_label, next);
                 });
}

// The port check's DHCP part belongs to the actions that may start a server; every action
// probes the host address.
void LabController::preflight_step(const LabFormValues& form, bool show_dialog,
                                   bool confirm_warnings, const QString& action_label,
                                   const Step& next) {
    const bool dhcp_scope = action_label != lab_action_label(LabAction::ApplyHostIp);
    preflight_report(
        form, dhcp_scope,
        [this, show_dialog, confirm_warnings, action_label, next](const PreflightReport& report) {
            Q_EMIT preflight_reported(report.lines.join(QLatin1Char('\n')));
            for (const QString& line : report.lines) {
                if (!line.isEmpty()) {
                    context.log(line);
                }
            }
            const PreflightDialog dialog =
                preflight_dialog(report, show_dialog, confirm_warnings, action_label);
            switch (dialog.kind) {
            case PreflightDialog::Kind::None:
                break;
            case PreflightDialog::Kind::Warning:
                refuse(dialog.text);
                break;
            case PreflightDialog::Kind::Question: {
                const bool accepted = context.env.prompts->question(dialog.text);
                if (accepted) {
                    for (const QString& warning : report.port_warnings) {
                        context.log(QStringLiteral("Figyelmeztetés elfogadva (%1): %2")
                                        .arg(action_label, warning));
                    }
                }
                next(accepted);
                return;
            }
            case PreflightDialog::Kind::Information:
                context.env.prompts->info(dialog.text);
                break;
            }
            next(dialog.proceed);
        });
}

bool LabController::safe_lab_warn_if_public_ip(const QString& address,
                                               const QString& /*context_label*/) {
    if (!safe_lab_needs_question(address, context.documents.safe_lab_mode)) {
        return true;
    }
    return context.env.prompts->warning_question(safe_lab_question(address));
}

// ---- Isolation guard ----

// The check for the selected adapter and the form; none when the adapter's MAC is not known or
// the form does not validate.
std::optional<IsolationCheckRequest> LabController::guard_request(const LabFormValues& form,
                                                                  bool dhcp_scope) const {
    const std::optional<AdapterListEntry> entry = selected_adapter_meta();
    const std::optional<MacBytes> mac =
        entry && entry->mac ? mac_from_text(*entry->mac) : std::nullopt;
    const LabValidation validation = korvane::validate_inputs(form);
    if (!mac || !validation.ok()) {
        return std::nullopt;
    }
    IsolationCheckRequest request;
    request.adapter = {entry->name, entry->description, *mac};
    request.own.mac = *mac;
    if (const auto* live = std::get_if<AdapterState>(&lab.adapter_runtime_state)) {
        for (const AdapterAddress& address : live->ips) {
            if (const std::optional<quint32> ip = parse_ipv4(address.ip_address)) {
                request.own.addresses.push_back(*ip);
            }
        }
    }
    request.dhcp = dhcp_scope && form.dhcp_enabled;
    request.host = parse_ipv4(validation.inputs->host);
    request.xid = random_xid();
    request.offer_window_ms = port_guard.timing().offer_window_ms;
    request.probe_window_ms = port_guard.timing().probe_window_ms;
    return request;
}

// The port check's part of the preflight: a verdict young enough, or a check waited for (the
// busy line says so). Where it cannot run, the reason goes into the report.
void LabController::with_port_guard(const LabFormValues& form, bool dhcp_scope,
                                    const std::function<void(const PortGuardInput&)>& then) {
    PortGuardInput input;
    input.dhcp_in_scope = dhcp_scope;
    if (!form.safety_guard) {
        then(input);
        return;
    }
    input.skipped_reason = port_guard.unavailable_reason();
    const std::optional<IsolationCheckRequest> request =
        input.skipped_reason.isEmpty() ? guard_request(form, dhcp_scope) : std::nullopt;
    if (!request) {
        if (input.skipped_reason.isEmpty()) {
            input.skipped_reason = QStringLiteral("az adapter MAC címe nem ismert");
        }
        then(input);
        return;
    }
    if (const std::optional<GuardFindings> fresh = port_guard.fresh_verdict(
            request->adapter.alias, request->host.value_or(0), request->dhcp)) {
        input.findings = *fresh;
        then(input);
        return;
    }
    set_guard_wait(true);
    port_guard.check(*request, [this, input, then](const GuardOutcome& outcome) mutable {
        set_guard_wait(false);
        if (closing) {
            return;
        }
        if (outcome.findings) {
            input.findings = *outcome.findings;
        } else {
            input.skipped_reason = QStringLiteral("a csomagport hibát jelzett: ") + outcome.error;
        }
        then(input);
    });
}

// A check in the background whose verdict a later start reuses.
void LabController::prefetch_guard(const LabFormValues& form, bool dhcp_scope) {
    if (!form.safety_guard || closing || !port_guard.unavailable_reason().isEmpty()) {
        return;
    }
    const std::optional<IsolationCheckRequest> request = guard_request(form, dhcp_scope);
    if (request && !port_guard.fresh_verdict(request->adapter.alias, request->host.value_or(0),
                                             request->dhcp)) {
        port_guard.check(*request, {});
    }
}

void LabController::set_guard_wait(bool waiting) {
    waiting_for_guard = waiting;
    if (running_action) {
        Q_EMIT busy_changed(true);
    }
}

// A link drop makes the verdict stale; a link coming up checks again (during a lab: a round of
// the serving guard).
void LabController::follow_link_for_guard() {
    const std::optional<AdapterListEntry> entry = selected_adapter_meta();
    const std::optional<bool> up =
        entry ? adapter_link_summary(&*entry).is_up : std::optional<bool>();
    const std::optional<bool> before = link_up;
    const bool same_adapter = link_alias == lab.status.adapter;
    link_alias = lab.status.adapter;
    link_up = up;
    if (!same_adapter || link_alias.isEmpty() || up == before) {
        return;
    }
    if (up != true) {
        port_guard.forget(link_alias);
    } else if (before == false) {
        if (port_guard.serving()) {
            port_guard.serving_round();
        } else {
            prefetch_guard(lab_settings.form, true);
        }
    }
}

void LabController::start_serving_guard(const LabInputs& inputs) {
    lab.guard_warnings.clear();
    serving_failure_logged = false;
    const LabFormValues& form = lab.running_lab->form;
    std::optional<IsolationCheckRequest> request = guard_request(form, true);
    const QString unavailable = port_guard.unavailable_reason();
    if (!form.safety_guard) {
        lab.serving_guard_off = QStringLiteral("a biztonsági őr ki van kapcsolva");
    } else if (!form.dhcp_enabled) {
        lab.serving_guard_off = QStringLiteral("a lab nem szolgál ki DHCP-t");
    } else if (!unavailable.isEmpty()) {
        lab.serving_guard_off = unavailable;
    } else if (!request) {
        lab.serving_guard_off = QStringLiteral("az adapter MAC címe nem ismert");
    } else {
        lab.serving_guard_off.clear();
        // The lab's own address is ours from now on.
        if (const std::optional<quint32> host = parse_ipv4(inputs.host)) {
            request->own.addresses.push_back(*host);
        }
        port_guard.start_serving(request->adapter, request->own);
        return;
    }
    port_guard.stop_serving();
}

void LabController::other_server_heard(const OtherDhcpServer& server) {
    const QString text = serving_other_server_warning(
        server, server.mac ? mac_vendor_name(mac_text(*server.mac)) : VENDOR_UNKNOWN);
    lab.guard_warnings.append(text);
    context.log(text);
    publish();
}

} // namespace korvane
