#pragma once

#include "model/ui_state.h"
#include "services/json_store.h"

#include <QObject>

namespace korvane {

struct AppContext;
class LabController;

// Remembers the adapter last chosen and the preset on show in "ui_state.json" and brings them
// back at the next start: the preset as if the user picked it, the adapter once the adapter list
// has been read, and only while it is listed. Nothing is applied or started.
class UiStateKeeper : public QObject {
    Q_OBJECT

public:
    UiStateKeeper(AppContext& context, LabController& lab, QObject* parent = nullptr);

    // Once the form holds its start values: shows the remembered preset, waits for the first
    // adapter list for the adapter, and from then on saves every change of either.
    void restore();

private:
    void restore_adapter(const QString& alias);
    void remember();

    AppContext& context;
    LabController& lab;
    JsonStore store;
    // What the file holds, or what a failed save tried to write (tried again on the next change).
    UiState saved;
};

} // namespace korvane
