#pragma once

#include <QObject>
#include <QString>

namespace korvane {

struct Documents;

// The tool pack the status matrix filters by, as its selector names it ("Minden" for every
// tool). The matrix's selector and a lab profile's activation choose it; a profile snapshot
// stores it. `changed` follows a real change.
class ToolPackChoice : public QObject {
    Q_OBJECT

public:
    explicit ToolPackChoice(const Documents& documents, QObject* parent = nullptr);

    const QString& name() const { return chosen; }
    // The pack of that name when the packs document lists it, else "Minden".
    void select(const QString& name);
    // After the packs document changed: a pack that is gone falls back to "Minden".
    void packs_changed();

Q_SIGNALS:
    void changed();

private:
    const Documents& documents;
    QString chosen;
};

} // namespace korvane
