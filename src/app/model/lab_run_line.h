#pragma once

#include <QString>
#include <optional>

namespace korvane {

// What a page outside the Lab page says of the lab's start and stop, read from the lab
// controller.
struct LabRunLineInput {
    // The label of the lab action that runs ("Lab indítása"); absent while none runs.
    std::optional<QString> busy_action;
    bool lab_running = false;
    // The running lab's adapter, host address and prefix.
    QString adapter;
    QString host;
    int prefix = 24;
};

// A running action first ("Folyamatban: Lab indítása…"), then the running lab ("Lab fut:
// Ethernet 2 · 10.66.66.1/24"), else "Nincs futó lab".
QString lab_run_line(const LabRunLineInput& input);

} // namespace korvane
