#include "lab_status_bar.h"

#include "devices/devices_controller.h"
#include "kit/widgets.h"
#include "lab/lab_controller.h"
#include "model/lab_status_line.h"

#include <QLabel>

namespace korvane {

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
    lbl_status_lab->setText(lab_status_line(lab_status_line_input(lab, devices)));
}

} // namespace korvane
