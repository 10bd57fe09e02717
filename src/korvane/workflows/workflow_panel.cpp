/*
 * Builds the workflow page and shows the state of the lab, the devices and the session target on
 * it. The panel launches no tool itself: its buttons are wired to QuickActions, SessionTarget and
 * DevicesController, and export requests leave as signals. Both the status text and the next-step
 * message are put together from current readings when asked for, so no copy of that state is kept
 * here. The mini-workflow pages send their requests back through the panel, which answers them or
 * passes them on.
 */
#include "workflows/workflow_panel.h"

#include "devices/devices_controller.h"
#include "devices/session_target.h"
#include "kit/app_context.h"
#include "kit/flow_row.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "model/missing_tools.h"
#include "model/presets.h"
#include "model/workflow_panel.h"
#include "workflows/mini_workflow_page.h"
#include "workflows/quick_actions.h"
#include "workflows/workflow_status.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;

// The collaborators are held by reference, so they must outlive the panel.
WorkflowPanel::WorkflowPanel(AppContext& app_context, LabController& lab_controller,
                             DevicesController& devices_controller, SessionTarget& session_target,
                             QuickActions& quick_actions, QWidget* parent)
    : QWidget(parent)
    , context(app_context)
    , lab(lab_controller)
    , devices(devices_controller)
    , target(session_target)
    , quick(quick_actions) {
    setObjectName(u"workflow_panel"_s);
    // Has to come before the first update, which reads and writes txt_workflow without checking
    // that it exists.
    build_ui();
    update_workflow_panel();
}

void WorkflowPanel::build_ui() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // The widgets below are created without a parent. They get one, and with it an owner, when
    // their layout is attached to the panel's own, so a widget left out of the layouts would be
    // neither shown in the panel nor deleted with it.
    auto* left = new QVBoxLayout();
    left->setSpacing(10);
    auto* flow = new Panel(u"Lab workflow (preset-specifikus)"_s);
    build_workflow_rows(flow->body);
    left->addWidget(flow);
    auto* mini = new Panel(u"Mini-workflow lapok (presetenként)"_s);
    flow_mini_tabs = new QTabWidget();
    flow_mini_tabs->setObjectName(u"flow_mini_tabs"_s);
    mini->body->addWidget(flow_mini_tabs);
    left->addWidget(mini, 1);
    // The stretch factors 3 here and 2 for the status box divide the width: of 1010 pixels, 10 go
    // to the spacing, and the rest splits into about 600 and 400 unless a size limit intervenes.
    layout->addLayout(left, 3);

    auto* status = new Panel(u"Workflow állapot / ajánlott következő lépés"_s);
    txt_workflow = new QTextEdit();
    txt_workflow->setObjectName(u"txt_workflow"_s);
    txt_workflow->setReadOnly(true);
    txt_workflow->setAcceptRichText(false);
    txt_workflow->setMinimumHeight(230);
    status->body->addWidget(txt_workflow, 1);
    layout->addWidget(status, 2);

    // Last, because it adds its pages to flow_mini_tabs, which must exist by then.
    init_flow_mini_tabs();
}

// Most buttons stay local variables, since after the wiring nothing here touches them again. The
// template box and the two preset action buttons are members because later methods read or rewrite
// them.
void WorkflowPanel::build_workflow_rows(QVBoxLayout* body) {
    auto* intro = new QLabel(
        u"Gyors munkafolyamat panel: a kiválasztott presethez igazodó tippekkel és cél IP alapú "
        u"indítókkal. A cél IP prioritás ugyanaz, mint a varázslónál (Session cél IP -> kijelölt "
        u"kiosztás -> pool eleje)."_s);
    intro->setWordWrap(true);
    body->addWidget(intro);

    QPushButton* next =
        role_button(u"Következő ajánlott lépés"_s, ButtonRole::Primary, "btn_flow_next_step");
    cmb_flow_report_template = new QComboBox();
    cmb_flow_report_template->setObjectName(u"cmb_flow_report_template"_s);
    // The visible texts double as keys: current_report_template_id turns the chosen one back into
    // an id, so an entry worded differently from what template_id_from_text expects would not find
    // its template.
    cmb_flow_report_template->addItems(REPORT_TEMPLATE_TEXTS);
    body->addLayout(widget_row({next, new QLabel(u"Riport sablon:"_s), cmb_flow_report_template}));

    QPushButton* profile =
        role_button(u"Profil indítása"_s, ButtonRole::Success, "btn_flow_profile");
    QPushButton* discovery =
        role_button(u"Felderítés (Ping+ARP)"_s, ButtonRole::Primary, "btn_flow_discovery");
    QPushButton* leases =
        role_button(u"Kiosztások frissítése"_s, ButtonRole::Primary, "btn_flow_leases");
    QPushButton* from_lease =
        role_button(u"Cél IP <- kiosztás"_s, ButtonRole::Muted, "btn_flow_target_from_lease");
    QPushButton* from_discovery =
        role_button(u"Cél IP <- felderítés"_s, ButtonRole::Muted, "btn_flow_target_from_discovery");
    body->addLayout(flow_row({profile, discovery, leases, from_lease, from_discovery}));

    QPushButton* ssh = role_button(u"PuTTY SSH cél IP"_s, ButtonRole::Success, "btn_flow_ssh");
    QPushButton* sftp = role_button(u"WinSCP cél IP"_s, ButtonRole::Muted, "btn_flow_sftp");
    QPushButton* wireshark =
        role_button(u"Wireshark (cél IP szűrő)"_s, ButtonRole::Muted, "btn_flow_wireshark");
    QPushButton* nmap = role_button(u"Nmap portscan cél IP"_s, ButtonRole::Muted, "btn_flow_nmap");
    QPushButton* tftpd64 = role_button(u"Tftpd64"_s, ButtonRole::Muted, "btn_flow_tftpd64");
    QPushButton* tcpview = role_button(u"TCPView"_s, ButtonRole::Muted, "btn_flow_tcpview");
    body->addLayout(flow_row({ssh, sftp, wireshark, nmap, tftpd64, tcpview}));

    btn_flow_main_action =
        role_button(u"Preset fő művelet"_s, ButtonRole::Primary, "btn_flow_main_action");
    btn_flow_aux_action =
        role_button(u"Preset extra művelet"_s, ButtonRole::Muted, "btn_flow_aux_action");
    body->addLayout(flow_row({btn_flow_main_action, btn_flow_aux_action}));

    QPushButton* snapshot =
        role_button(u"Lab pillanatkép export (JSON)"_s, ButtonRole::Muted, "btn_flow_snapshot");
    QPushButton* report =
        role_button(u"Lab diagnosztikai riport"_s, ButtonRole::Muted, "btn_flow_report");
    body->addLayout(flow_row({snapshot, report}));

    connect(next, &QPushButton::clicked, this, &WorkflowPanel::workflow_show_next_step);
    connect(profile, &QPushButton::clicked, &quick, &QuickActions::workflow_start_profile);
    // The lambda fixes the argument to true. Connected directly, the slot could receive the
    // button's own checked flag, which is false for an ordinary button.
    connect(discovery, &QPushButton::clicked, this,
            [this] { devices.refresh_discovery_arp(true); });
    // Not silent: the user asked.
    connect(leases, &QPushButton::clicked, this, [this] { devices.refresh_leases(false); });
    connect(from_lease, &QPushButton::clicked, &target,
            &SessionTarget::session_target_from_selected_lease);
    connect(from_discovery, &QPushButton::clicked, &target,
            &SessionTarget::session_target_from_selected_discovery);
    // No address travels with these clicks. QuickActions works out the effective target at the
    // press, so a target changed after the wiring still counts.
    connect(ssh, &QPushButton::clicked, &quick, &QuickActions::wizard_quick_ssh);
    connect(sftp, &QPushButton::clicked, &quick, &QuickActions::workflow_quick_sftp);
    connect(wireshark, &QPushButton::clicked, &quick, &QuickActions::quick_wireshark_target_filter);
    connect(nmap, &QPushButton::clicked, &quick, &QuickActions::workflow_quick_nmap_ports);
    connect(tftpd64, &QPushButton::clicked, &quick, &QuickActions::quick_tftpd64);
    connect(tcpview, &QPushButton::clicked, &quick, &QuickActions::quick_tcpview);
    // The click does not say which action is meant: QuickActions looks it up in the preset current
    // at the press. The caption is set separately, in show_workflow_action_buttons, and has to be
    // refreshed when the preset changes.
    connect(btn_flow_main_action, &QPushButton::clicked, &quick,
            &QuickActions::workflow_run_main_action);
    connect(btn_flow_aux_action, &QPushButton::clicked, &quick,
            &QuickActions::workflow_run_aux_action);
    connect(snapshot, &QPushButton::clicked, this, &WorkflowPanel::snapshot_export_requested);
    // The template id is read at the click, not at the wiring, so the export follows the box's
    // latest choice.
    connect(report, &QPushButton::clicked, this,
            [this] { Q_EMIT report_export_requested(current_report_template_id()); });
}

// Once, when the panel is built. A tab that fails to build ends the building quietly; the tabs
// finished so far stay.
void WorkflowPanel::init_flow_mini_tabs() {
    try {
        for (const MiniWorkflowTab& tab : mini_workflow_tabs()) {
            // The page has no parent until addTab takes it at the end of the round. One whose
            // constructor throws therefore never appears as a tab: if the third fails, the first
            // two stay and the later ones are not tried.
            auto* page = new MiniWorkflowPage(context, lab, devices, quick, tab);
            // The signal brings a preset name along, so a page can ask for the next step of a
            // preset other than the current one.
            connect(page, &MiniWorkflowPage::next_step_requested, this,
                    &WorkflowPanel::show_next_step);
            connect(page, &MiniWorkflowPage::report_export_requested, this,
                    &WorkflowPanel::report_export_requested);
            // A target changed on a page can alter the status text, so it is redrawn at once
            // instead of at the next poll.
            connect(page, &MiniWorkflowPage::target_changed, this,
                    &WorkflowPanel::update_workflow_panel);
            flow_mini_tabs->addTab(page, tab.title);
        }
    } catch (const std::exception&) {
        // Nothing to tell: the tabs built so far work on their own.
    }
}

void WorkflowPanel::show_saved_targets() {
    for (int index = 0; index < flow_mini_tabs->count(); ++index) {
        // The cast gives null for a tab that is not a MiniWorkflowPage, and such a tab is skipped.
        // If building ended early, count() covers only the tabs that were added.
        if (auto* page = qobject_cast<MiniWorkflowPage*>(flow_mini_tabs->widget(index))) {
            page->show_saved_target();
        }
    }
}

QString WorkflowPanel::current_preset() const {
    const QString name = lab.settings().preset;
    // An unset preset is treated as CUSTOM_PRESET_NAME, so lookups by preset get that name instead
    // of an empty one.
    return name.isEmpty() ? CUSTOM_PRESET_NAME : name;
}

void WorkflowPanel::update_workflow_panel() {
    // Built on each call, even if the box then stays as it is. The comparison needs text that
    // comes back from the box as it went in: a line ending of \r\n would return as \n, look
    // changed every time and reset the scroll position.
    const QString text = workflow_status_text(lab, devices, target);
    // Redrawn on every poll tick: an unchanged text keeps its scroll position.
    if (txt_workflow->toPlainText() != text) {
        txt_workflow->setPlainText(text);
    }
}

// Only collects the inputs. Which step comes next is decided in next_step_message.
QString WorkflowPanel::next_step_for_preset(const QString& preset) const {
    const QString name = preset.isEmpty() ? current_preset() : preset;
    const std::optional<WorkflowAction> main_action = preset_workflow_profile(name).main_action;
    NextStepInput input;
    input.required_tools = required_tools_for_preset(context.documents.tool_packs_data, name);
    // The resolver captures `this` and lives inside `input`, which is gone when this method
    // returns, so it must not be kept beyond the call.
    input.resolve = [this](const QString& id) {
        return context.tools.get(id);
    };
    input.catalog_tools = catalog_tool_defs(context.documents.catalog);
    input.lab_running = lab.state().status.lab_running;
    input.session_target = target.session_target_ip_text();
    // Looked up under `name`, so a page asking for another preset gets that preset's stored
    // target. The lab state, the session target and the selected lease are the same whichever
    // preset is asked for.
    input.preset_target = lab.get_preset_target(name).ip;
    input.selected_lease = devices.selected_lease().ip;
    // A preset without a main action leaves the label empty.
    input.main_action_label = main_action ? main_action->label : QString();
    return next_step_message(input);
}

void WorkflowPanel::workflow_show_next_step() {
    // An empty name stands for the current preset. The button needs this slot of its own because
    // its clicked signal carries a bool, which show_next_step cannot take as a preset.
    show_next_step(QString());
}

void WorkflowPanel::show_next_step(const QString& preset) {
    const QString message = next_step_for_preset(preset);
    try {
        // Copied before the box opens, so the text can already be pasted while the box is up. The
        // clipboard gets the bare message, the box the version from next_step_box_text.
        context.env.desktop->set_clipboard_text(message);
    } catch (...) {
        // The box still shows the message.
    }
    context.env.prompts->info(next_step_box_text(message));
}

QString WorkflowPanel::current_report_template_id() const {
    return template_id_from_text(cmb_flow_report_template->currentText());
}

// Sets caption and enabled state together from one computed set, so a button cannot show one
// preset's label with another's state. Until the first call the generic captions from
// build_workflow_rows remain.
void WorkflowPanel::show_workflow_action_buttons(const WorkflowActionButtons& buttons) {
    btn_flow_main_action->setText(buttons.main.text);
    btn_flow_main_action->setEnabled(buttons.main.enabled);
    btn_flow_aux_action->setText(buttons.aux.text);
    btn_flow_aux_action->setEnabled(buttons.aux.enabled);
}

} // namespace korvane
