#include "workflows/mini_workflow_page.h"

#include "base/error.h"
#include "devices/devices_controller.h"
#include "kit/app_context.h"
#include "kit/flow_row.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "model/presets.h"
#include "model/target_ip.h"
#include "workflows/quick_actions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;

MiniWorkflowPage::MiniWorkflowPage(AppContext& app_context, LabController& lab_controller,
                                   const DevicesController& devices_controller,
                                   QuickActions& quick_actions, const MiniWorkflowTab& mini_tab,
                                   QWidget* parent)
    : QWidget(parent)
    , context(app_context)
    , lab(lab_controller)
    , devices(devices_controller)
    , quick(quick_actions)
    , tab(mini_tab)
    , profile(preset_workflow_profile(mini_tab.preset)) {
    setObjectName(u"mini_workflow_"_s + tab.key);
    build_ui();
}

void MiniWorkflowPage::build_ui() {
    // Object names end with the tab's key, so each tab's widgets can be found.
    const auto button = [this](const QString& text, ButtonRole role, const char* name) {
        QPushButton* made = role_button(text, role, name);
        made->setObjectName(made->objectName() + u'_' + tab.key);
        return made;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    auto* title = new QLabel(tab.title + u" mini-workflow"_s);
    title->setStyleSheet(u"font-weight: 700; color: #dbeafe;"_s);
    QPushButton* next = button(u"Következő lépés"_s, ButtonRole::Muted, "btn_mini_next_step");
    QPushButton* activate = button(u"Preset aktiválás"_s, ButtonRole::Primary, "btn_mini_activate");
    layout->addLayout(widget_row({title, next, activate}, 0));

    ed_target = new QLineEdit();
    ed_target->setObjectName(u"ed_mini_target_"_s + tab.key);
    ed_target->setPlaceholderText(u"Preset cél IP (mentett)"_s);
    spin_port = new QSpinBox();
    spin_port->setObjectName(u"spin_mini_port_"_s + tab.key);
    spin_port->setRange(0, 65535);
    show_saved_target();
    spin_port->setToolTip(u"Cél port (opcionális, riport/teszt célra)"_s);
    QPushButton* from_lease = button(u"IP <- kiosztás"_s, ButtonRole::Muted, "btn_mini_from_lease");
    QPushButton* from_discovery =
        button(u"IP <- felderítés"_s, ButtonRole::Muted, "btn_mini_from_discovery");
    QPushButton* save = button(u"Mentés"_s, ButtonRole::Success, "btn_mini_save");
    QPushButton* clear = button(u"Törlés"_s, ButtonRole::Danger, "btn_mini_clear");
    // The target row over two lines, so that it fits the column.
    layout->addLayout(
        widget_row({new QLabel(u"Cél IP:"_s), ed_target, new QLabel(u"Port:"_s), spin_port}, 1));
    layout->addLayout(flow_row({from_lease, from_discovery, save, clear}));

    QPushButton* main_action =
        button(mini_main_action_text(profile), ButtonRole::Primary, "btn_mini_main_action");
    QPushButton* aux_action =
        button(mini_aux_action_text(profile), ButtonRole::Muted, "btn_mini_aux_action");
    QPushButton* wireshark = button(u"Wireshark"_s, ButtonRole::Muted, "btn_mini_wireshark");
    QPushButton* nmap = button(u"Nmap portscan"_s, ButtonRole::Muted, "btn_mini_nmap");
    layout->addLayout(flow_row({main_action, aux_action, wireshark, nmap}));

    cmb_template = new QComboBox();
    cmb_template->setObjectName(u"cmb_mini_report_template_"_s + tab.key);
    cmb_template->addItems(REPORT_TEMPLATE_TEXTS);
    cmb_template->setCurrentText(tab.template_text);
    QPushButton* report = button(u"Riport export"_s, ButtonRole::Muted, "btn_mini_report");
    layout->addLayout(widget_row({new QLabel(u"Riport sablon:"_s), cmb_template, report}));

    auto* note = new QTextEdit();
    note->setObjectName(u"txt_mini_note_"_s + tab.key);
    note->setReadOnly(true);
    note->setAcceptRichText(false);
    note->setMinimumHeight(110);
    note->setPlainText(preset_note(tab.preset));
    layout->addWidget(note, 1);

    connect(next, &QPushButton::clicked, this, [this] { Q_EMIT next_step_requested(tab.preset); });
    connect(activate, &QPushButton::clicked, this, &MiniWorkflowPage::select_preset);
    connect(from_lease, &QPushButton::clicked, this,
            [this] { ed_target->setText(devices.selected_lease().ip); });
    connect(from_discovery, &QPushButton::clicked, this,
            [this] { ed_target->setText(devices.selected_discovery().ip); });
    connect(save, &QPushButton::clicked, this, &MiniWorkflowPage::save_target);
    connect(clear, &QPushButton::clicked, this, &MiniWorkflowPage::clear_target);
    const QString source = u"Mini/"_s + tab.preset;
    connect(main_action, &QPushButton::clicked, this, [this, source] {
        select_preset();
        quick.run_workflow_action(profile.main_action, source);
    });
    connect(aux_action, &QPushButton::clicked, this, [this, source] {
        select_preset();
        quick.run_workflow_action(profile.aux_action, source);
    });
    connect(wireshark, &QPushButton::clicked, this, [this] {
        select_preset();
        quick.quick_wireshark_target_filter();
    });
    connect(nmap, &QPushButton::clicked, this, [this] {
        select_preset();
        quick.workflow_quick_nmap_ports();
    });
    connect(report, &QPushButton::clicked, this, [this] {
        Q_EMIT report_export_requested(template_id_from_text(cmb_template->currentText()));
    });
}

void MiniWorkflowPage::show_saved_target() {
    const PresetTarget saved = lab.get_preset_target(tab.preset);
    ed_target->setText(saved.ip);
    spin_port->setValue(saved.port);
}

void MiniWorkflowPage::select_preset() {
    lab.select_preset(tab.preset);
}

bool MiniWorkflowPage::store_target(const QString& ip, int port) {
    if (const std::optional<QString> error = lab.set_preset_target(tab.preset, ip, port)) {
        context.env.prompts->warning(u"Preset cél mentési hiba: "_s + *error);
        return false;
    }
    return true;
}

void MiniWorkflowPage::save_target() {
    const QString ip = ed_target->text().trimmed();
    if (!ip.isEmpty()) {
        try {
            checked_target_ip(ip);
        } catch (const std::exception& error) {
            context.env.prompts->warning(error_text(error));
            return;
        }
    }
    const int port = spin_port->value();
    if (!store_target(ip, port)) {
        return;
    }
    context.log(u"Preset cél mentve: %1 -> %2:%3"_s.arg(tab.preset, ip, QString::number(port)));
    Q_EMIT target_changed();
}

void MiniWorkflowPage::clear_target() {
    ed_target->clear();
    spin_port->setValue(0);
    store_target(QString(), 0);
    Q_EMIT target_changed();
}

} // namespace korvane
