#pragma once

#include <QStatusBar>

class QLabel;

namespace korvane {

class DevicesController;
class LabController;

// The window's status bar: the lab's state on every page (the running action, the running lab
// with its lease count, or that none runs), read from the lab and devices controllers, and a
// quick action's outcome for a while beside it.
class LabStatusBar : public QStatusBar {
    Q_OBJECT

public:
    LabStatusBar(LabController& lab, DevicesController& devices, QWidget* parent = nullptr);

    // How long show_message keeps a message.
    static constexpr int MESSAGE_MS = 10000;
    void show_message(const QString& text);

private:
    void redraw();

    LabController& lab;
    DevicesController& devices;
    QLabel* lbl_status_lab = nullptr;
};

} // namespace korvane
