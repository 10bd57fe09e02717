#include "sessions/lab_wizard_view.h"

#include "devices/devices_controller.h"
#include "devices/session_target.h"
#include "kit/app_context.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "sessions/lab_wizard_help.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;

LabWizardView::LabWizardView(AppContext& app_context, LabController& lab_controller,
                             DevicesController& devices_controller, SessionTarget& session_target,
                             QWidget* parent)
    : QWidget(parent)
    , context(app_context)
    , lab(lab_controller)
    , devices(devices_controller)
    , target(session_target) {
    setObjectName(u"lab_wizard_view"_s);
    build_ui();
}

void LabWizardView::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* steps = new Panel(u"Lab varázsló (lépésenként)"_s);
    layout->addWidget(steps);

    struct QuickPreset {
        QString label;
        QString preset;
        const char* name;
    };
    const QuickPreset presets[] = {
        {u"Raspberry"_s, u"Raspberry (SSH/SFTP)"_s, "btn_wizard_preset_raspberry"},
        {u"ESP32"_s, u"ESP32 (Serial/Net)"_s, "btn_wizard_preset_esp32"},
        {u"Router recovery"_s, u"Router recovery (DHCP/TFTP)"_s, "btn_wizard_preset_router"},
        {u"Egyéni"_s, u"Egyéni"_s, "btn_wizard_preset_custom"},
    };
    auto* preset_row = widget_row({new QLabel(u"Gyors profil:"_s)});
    for (const QuickPreset& quick : presets) {
        QPushButton* button = role_button(quick.label, ButtonRole::Muted, quick.name);
        connect(button, &QPushButton::clicked, this,
                [this, preset = quick.preset] { wizard_apply_preset(preset); });
        preset_row->insertWidget(preset_row->count() - 1, button);
    }
    steps->body->addLayout(preset_row);

    QPushButton* adapters =
        role_button(u"1) Adapterek frissítése"_s, ButtonRole::Muted, "btn_wizard_adapters");
    QPushButton* apply =
        role_button(u"2) Host IP beállítás"_s, ButtonRole::Primary, "btn_wizard_apply");
    QPushButton* start = role_button(u"3) Lab indítása"_s, ButtonRole::Success, "btn_wizard_start");
    QPushButton* leases =
        role_button(u"4) Kiosztások frissítése"_s, ButtonRole::Primary, "btn_wizard_leases");
    QPushButton* stop = role_button(u"5) Lab leállítás"_s, ButtonRole::Danger, "btn_wizard_stop");
    steps->body->addLayout(widget_row({adapters, apply, start, leases, stop}));

    QPushButton* from_lease = role_button(u"Cél IP <- kijelölt kiosztás"_s, ButtonRole::Muted,
                                          "btn_wizard_target_from_lease");
    QPushButton* ssh = role_button(u"PuTTY SSH cél IP-re"_s, ButtonRole::Success, "btn_wizard_ssh");
    QPushButton* wireshark =
        role_button(u"Wireshark (lab adapter)"_s, ButtonRole::Muted, "btn_wizard_wireshark");
    QPushButton* go_leases =
        role_button(u"Ugrás: Kiosztások fül"_s, ButtonRole::Muted, "btn_wizard_go_leases");
    steps->body->addLayout(widget_row({from_lease, ssh, wireshark, go_leases}));

    auto* help = new Panel(u"Varázsló állapot / tippek"_s);
    txt_lab_wizard = new QTextEdit();
    txt_lab_wizard->setObjectName(u"txt_lab_wizard"_s);
    txt_lab_wizard->setReadOnly(true);
    txt_lab_wizard->setAcceptRichText(false);
    txt_lab_wizard->setMinimumHeight(220);
    help->body->addWidget(txt_lab_wizard, 1);
    layout->addWidget(help, 1);

    connect(adapters, &QPushButton::clicked, this, [this] { lab.refresh_adapters(); });
    connect(apply, &QPushButton::clicked, this, [this] { lab.apply_host_ip(); });
    connect(start, &QPushButton::clicked, this, [this] { lab.start_lab(); });
    // Not silent: the user asked.
    connect(leases, &QPushButton::clicked, this, [this] { devices.refresh_leases(false); });
    connect(stop, &QPushButton::clicked, this, [this] { lab.stop_lab(); });
    connect(from_lease, &QPushButton::clicked, &target,
            &SessionTarget::session_target_from_selected_lease);
    connect(ssh, &QPushButton::clicked, this, &LabWizardView::ssh_requested);
    connect(wireshark, &QPushButton::clicked, this, &LabWizardView::wireshark_requested);
    connect(go_leases, &QPushButton::clicked, this, &LabWizardView::wizard_go_to_leases_tab);
}

void LabWizardView::update_lab_wizard_help() {
    const QString text = lab_wizard_help(context, lab, devices, target);
    // The runtime poll redraws every few seconds: an unchanged text keeps its scroll position.
    if (txt_lab_wizard->toPlainText() != text) {
        txt_lab_wizard->setPlainText(text);
    }
}

void LabWizardView::wizard_apply_preset(const QString& name) {
    lab.select_preset(name);
    update_lab_wizard_help();
}

void LabWizardView::wizard_go_to_leases_tab() {
    Q_EMIT leases_page_requested();
    devices.refresh_leases(false);
    update_lab_wizard_help();
}

} // namespace korvane
