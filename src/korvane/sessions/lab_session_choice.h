#pragma once

#include <QString>

namespace korvane {

// The lab session chosen in the session list and the preview shown for it: the session view
// keeps it current, the diagnostics read it. An empty name means none is chosen.
struct LabSessionChoice {
    QString name;
    QString preview;
};

} // namespace korvane
