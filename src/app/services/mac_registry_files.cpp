#include "services/mac_registry_files.h"

#include "base/error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace korvane {

namespace {

QString kind_label(MacRegistryKind kind) {
    switch (kind) {
    case MacRegistryKind::MaL:
        return QStringLiteral("MA-L");
    case MacRegistryKind::MaM:
        return QStringLiteral("MA-M");
    case MacRegistryKind::MaS:
        return QStringLiteral("MA-S");
    case MacRegistryKind::Iab:
        return QStringLiteral("IAB");
    }
    return {};
}

MacRegistry read_csv_file(const QString& path, MacRegistryKind kind) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(file.errorString());
    }
    return MacRegistry::from_ieee_csv(QString::fromUtf8(file.readAll()), kind);
}

} // namespace

MacRegistryUpdate read_user_mac_registry(const QString& folder) {
    MacRegistryUpdate update;
    std::shared_ptr<MacRegistry> registry;
    for (MacRegistryKind kind : MAC_REGISTRY_KINDS) {
        const QFileInfo file(QDir(folder).filePath(mac_registry_file_name(kind)));
        if (!file.isFile()) {
            continue;
        }
        try {
            const MacRegistry read = read_csv_file(file.filePath(), kind);
            if (!registry) {
                registry = std::make_shared<MacRegistry>(builtin_mac_registry());
            }
            registry->replace_kind(
                kind, read,
                file.fileName() + QStringLiteral(", ") +
                    file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
            update.log_lines << QStringLiteral("MAC gyártó-adatbázis: %1 betöltve (%2 kiosztás).")
                                    .arg(QDir::toNativeSeparators(file.filePath()))
                                    .arg(read.size(kind));
        } catch (const std::exception& error) {
            update.log_lines << QStringLiteral(
                                    "MAC gyártó-adatbázis: %1 kihagyva (%2), a beépített "
                                    "%3 adat marad.")
                                    .arg(QDir::toNativeSeparators(file.filePath()),
                                         error_text(error), kind_label(kind));
        }
    }
    update.registry = registry;
    return update;
}

QString mac_registry_summary(const MacRegistry& registry) {
    const QString first = registry.source(MacRegistryKind::MaL);
    const bool one_source =
        std::all_of(MAC_REGISTRY_KINDS.begin(), MAC_REGISTRY_KINDS.end(),
                    [&](MacRegistryKind kind) { return registry.source(kind) == first; });
    if (one_source) {
        return QStringLiteral("MAC gyártó-adatbázis: IEEE regiszter (%1)").arg(first);
    }
    QStringList kinds;
    for (MacRegistryKind kind : MAC_REGISTRY_KINDS) {
        kinds << kind_label(kind) + QStringLiteral(": ") + registry.source(kind);
    }
    return QStringLiteral("MAC gyártó-adatbázis: IEEE regiszter (%1)").arg(kinds.join(u"; "));
}

} // namespace korvane
