#pragma once

#include <QString>
#include <optional>

namespace korvane {

// What the window's status bar says of the lab, read from the lab and devices controllers.
struct LabStatusLineInput {
    // The label of the lab action that runs ("Lab indítása"); absent while none runs.
    std::optional<QString> busy_action;
    bool lab_running = false;
    // The running lab's adapter, host address and prefix.
    QString adapter;
    QString host;
    int prefix = 24;
    int leases = 0;
};

// The busy line of a running lab action: "Folyamatban: {label}…".
QString lab_busy_text(const QString& action_label);

// A running action first, then the running lab, else "Nincs futó lab".
QString lab_status_line(const LabStatusLineInput& input);

} // namespace korvane
