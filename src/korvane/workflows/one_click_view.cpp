#include "workflows/one_click_view.h"

#include "base/error.h"
#include "kit/app_context.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "model/workflow_panel.h"
#include "workflows/lab_start_sequence.h"
#include "workflows/quick_actions.h"
#include "workflows/workflow_panel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

const QString ONE_CLICK_ERROR = u"One-Click hiba"_s;
const QString ESP32_WIZARD_ERROR = u"ESP32 wizard hiba"_s;
const QString ROUTER_WIZARD_ERROR = u"Router wizard hiba"_s;

} // namespace

OneClickView::OneClickView(AppContext& app_context, LabController& lab_controller,
                           QuickActions& quick_actions, WorkflowPanel& workflow_panel,
                           QWidget* parent)
    : QWidget(parent)
    , context(app_context)
    , lab(lab_controller)
    , quick(quick_actions)
    , workflow(workflow_panel) {
    setObjectName(u"one_click_view"_s);
    build_ui();
}

void OneClickView::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* setup = new Panel(u"One-Click Lab Setup (v4.0)"_s);
    auto* intro = new QLabel(
        u"Gyors “egy gombos” indítás a kiválasztott presethez. A művelet: előellenőrzés → Host IP "
        u"beállítás → Lab indítása. A speciális varázslók (ESP32 / Router recovery) extra "
        u"eszközöket is indíthatnak (Nmap, Tftpd64, Wireshark)."_s);
    intro->setWordWrap(true);
    setup->body->addWidget(intro);
    QPushButton* start =
        role_button(u"One-Click: Lab indítás"_s, ButtonRole::Success, "btn_oneclick_start");
    QPushButton* stop =
        role_button(u"One-Click: Lab leállítás"_s, ButtonRole::Danger, "btn_oneclick_stop");
    setup->body->addLayout(widget_row({start, stop}));
    layout->addWidget(setup);

    auto* wizards = new Panel(u"Preset varázslók (v4.0)"_s);
    QPushButton* esp32 =
        role_button(u"ESP32 provisioning"_s, ButtonRole::Primary, "btn_oneclick_esp32");
    QPushButton* router =
        role_button(u"Router recovery wizard"_s, ButtonRole::Primary, "btn_oneclick_router");
    QPushButton* diagnostics =
        role_button(u"Gyors diagnosztika (ZIP)"_s, ButtonRole::Muted, "btn_oneclick_diag_zip");
    wizards->body->addLayout(widget_row({esp32, router, diagnostics}));
    // Plain text only: typed targets and tool output must never be read as markup.
    txt_oneclick = new QPlainTextEdit();
    txt_oneclick->setObjectName(u"txt_oneclick"_s);
    txt_oneclick->setReadOnly(true);
    txt_oneclick->setMinimumHeight(240);
    txt_oneclick->setPlaceholderText(
        u"Itt a varázslók lépés-szövege és visszajelzései jelennek meg..."_s);
    wizards->body->addWidget(txt_oneclick, 1);
    layout->addWidget(wizards, 1);

    start_buttons = {start, stop, esp32, router};
    connect(start, &QPushButton::clicked, this, [this] { one_click_lab_start(); });
    connect(stop, &QPushButton::clicked, this, [this] { lab.stop_lab(); });
    connect(esp32, &QPushButton::clicked, this, &OneClickView::wizard_esp32_provision);
    connect(router, &QPushButton::clicked, this, &OneClickView::wizard_router_recovery);
    connect(diagnostics, &QPushButton::clicked, this,
            &OneClickView::quick_diagnostic_export_requested);
}

void OneClickView::oneclick_log(const QString& message) {
    try {
        txt_oneclick->appendPlainText(message);
    } catch (...) {
        // Either half may fail without stopping the step that logs.
    }
    try {
        context.log(message);
    } catch (...) {
    }
}

bool OneClickView::guarded(const QString& prefix, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        const QString text = prefix + u": "_s + error_text(error);
        context.log(text);
        context.env.prompts->warning(text);
        return false;
    }
}

bool OneClickView::lab_running() const {
    return lab.state().status.lab_running;
}

void OneClickView::show_running() {
    for (QPushButton* button : start_buttons) {
        button->setEnabled(!starting);
    }
}

// ---- One-click start ----

// A step that fails ends the start, so that a wizard waiting on it goes on.
void OneClickView::one_click_lab_start(Then then) {
    if (starting) {
        return;
    }
    starting = true;
    start_done = std::move(then);
    show_running();
    const auto preflight = [this] {
        const auto checked = [this](bool passed) {
            after_preflight(passed);
        };
        if (!lab.run_lab_preflight(true, true, u"One-Click"_s, checked)) {
            after_preflight(false);
        }
    };
    const auto step = [this, preflight] {
        oneclick_log(u"— One-Click indítás…"_s);
        // After an action that runs already (an adapter query), not refused beside it.
        lab.when_idle([this, preflight] {
            if (!guarded(ONE_CLICK_ERROR, preflight)) {
                finish_start();
            }
        });
    };
    if (!guarded(ONE_CLICK_ERROR, step)) {
        finish_start();
    }
}

void OneClickView::after_preflight(bool passed) {
    const auto step = [this, passed] {
        if (!passed) {
            oneclick_log(u"✗ Előellenőrzés megszakítva / hibás."_s);
            finish_start();
            return;
        }
        apply_host_ip_then_start_lab(context, lab, [this](bool) {
            guarded(ONE_CLICK_ERROR,
                    [this] { oneclick_log(one_click_outcome_line(lab_running())); });
            finish_start();
        });
    };
    if (!guarded(ONE_CLICK_ERROR, step)) {
        finish_start();
    }
}

void OneClickView::finish_start() {
    if (!starting) {
        return;
    }
    starting = false;
    show_running();
    const bool running = lab_running();
    const Then then = std::exchange(start_done, {});
    Q_EMIT start_finished(running);
    if (then) {
        then(running);
    }
}

// ---- Wizards ----

void OneClickView::log_next_step(const QString& preset) {
    try {
        oneclick_log(workflow.next_step_for_preset(preset));
    } catch (...) {
        // The wizard goes on without its hint.
    }
}

void OneClickView::log_lab_not_running() {
    oneclick_log(u"✗ Lab nem fut – Nmap/Tftpd64 kihagyva."_s);
}

void OneClickView::wizard_esp32_provision() {
    if (starting) {
        return;
    }
    guarded(ESP32_WIZARD_ERROR, [this] {
        oneclick_log(u"— ESP32 provisioning wizard…"_s);
        lab.select_preset(ESP32_PRESET);
        one_click_lab_start([this](bool running) {
            guarded(ESP32_WIZARD_ERROR, [this, running] {
                log_next_step(ESP32_PRESET);
                // A sweep from an uplink port after a refused start would scan a foreign network.
                if (running) {
                    quick.quick_nmap_sweep();
                } else {
                    log_lab_not_running();
                }
                oneclick_log(u"✓ ESP32 wizard kész (Nmap sweep indítva, ha elérhető)."_s);
            });
        });
    });
}

void OneClickView::wizard_router_recovery() {
    if (starting) {
        return;
    }
    guarded(ROUTER_WIZARD_ERROR, [this] {
        oneclick_log(u"— Router recovery wizard…"_s);
        lab.select_preset(ROUTER_RECOVERY_PRESET);
        one_click_lab_start([this](bool running) {
            guarded(ROUTER_WIZARD_ERROR, [this, running] {
                // Tftpd64 serves DHCP on every interface: never without the isolated lab.
                if (running) {
                    quick.quick_tftpd64();
                } else {
                    log_lab_not_running();
                }
                quick.quick_wireshark_target_filter();
                log_next_step(ROUTER_RECOVERY_PRESET);
                oneclick_log(u"✓ Router recovery wizard kész (TFTP/Wireshark indítva, ha be vannak "
                             u"állítva)."_s);
            });
        });
    });
}

} // namespace korvane
