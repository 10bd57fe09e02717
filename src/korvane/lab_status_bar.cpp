#include "lab_status_bar.h"

#include "devices/devices_controller.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "model/lab_status_line.h"

#include <QLabel>

namespace korvane {

namespace {

LabStatusLineInput status_line_input(const LabController& lab, const DevicesController& devices) {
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

} // namespace

LabStatusBar::LabStatusBar(LabController& lab_controller, DevicesController& devices_controller,
                           QWidget* parent)
    : QStatusBar(parent)
    , lab(lab_controller)
    , devices(devices_controller) {
    setObjectName(QStringLiteral("status_bar"));
    setSizeGripEnabled(false);
    lbl_status_lab = named(new QLabel(), "lbl_status_lab");
    // Permanent, so a message shown for a while never hides the lab's state.
    addPermanentWidget(lbl_status_lab);
    connect(&lab, &LabController::busy_changed, this, &LabStatusBar::redraw);
    connect(&lab, &LabController::lab_changed, this, &LabStatusBar::redraw);
    connect(&devices, &DevicesController::leases_changed, this, &LabStatusBar::redraw);
    redraw();
}

void LabStatusBar::show_message(const QString& text) {
    showMessage(text, MESSAGE_MS);
}

void LabStatusBar::redraw() {
    lbl_status_lab->setText(lab_status_line(status_line_input(lab, devices)));
}

} // namespace korvane
