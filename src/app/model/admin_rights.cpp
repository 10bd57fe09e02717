#include "model/admin_rights.h"

#include <QStringList>

namespace korvane {

namespace {

constexpr int CAP_NET_ADMIN_BIT = 12;

// The value after "Name:" of one status line, or empty.
QString status_value(const QString& proc_status, QStringView name) {
    for (const QStringView line : QStringView(proc_status).split(u'\n')) {
        if (line.startsWith(name) && line.mid(name.size()).startsWith(u':')) {
            return line.mid(name.size() + 1).trimmed().toString();
        }
    }
    return {};
}

} // namespace

bool status_allows_network_admin(const QString& proc_status) {
    // "Uid:" lists the real, effective, saved and file-system ids.
    const QStringList uids = status_value(proc_status, u"Uid").split(u'\t', Qt::SkipEmptyParts);
    if (uids.size() >= 2 && uids[1].trimmed() == u"0") {
        return true;
    }
    bool ok = false;
    const qulonglong effective = status_value(proc_status, u"CapEff").toULongLong(&ok, 16);
    return ok && (effective & (1ULL << CAP_NET_ADMIN_BIT)) != 0;
}

QString admin_required_text(bool windows) {
    return windows ? QStringLiteral("Indítsd a programot rendszergazdaként.")
                   : QStringLiteral("Indítsd a programot root jogosultsággal (sudo).");
}

} // namespace korvane
