#include "services/openvpn_processes.h"

#include "base/error.h"
#include "model/openvpn_client.h"

#include <QDirIterator>
#include <QFileInfo>

namespace korvane {

QStringList ovpn_client_config_dirs(const QString& keygen_root) {
    QStringList folders;
    for (const QString& candidate : ovpn_config_dir_candidates(keygen_root)) {
        if (QFileInfo(candidate).isDir()) {
            folders << candidate;
        }
    }
    return folders;
}

QStringList find_ovpn_configs(const QStringList& folders) {
    QStringList files;
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir()) {
            continue;
        }
        QDirIterator it(folder, QStringList{QStringLiteral("*.ovpn")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << QDir::toNativeSeparators(it.next());
            if (files.size() > OVPN_CONFIG_LIST_CAP) {
                break;
            }
        }
    }
    return files;
}

QStringList tasklist_command(const Platform& platform) {
    return QStringList{platform.system_program(QStringLiteral("tasklist.exe")),
                       QStringLiteral("/FI"),
                       QStringLiteral("IMAGENAME eq openvpn.exe"),
                       QStringLiteral("/FO"),
                       QStringLiteral("CSV"),
                       QStringLiteral("/NH")};
}

QStringList taskkill_command(const Platform& platform) {
    return QStringList{platform.system_program(QStringLiteral("taskkill.exe")),
                       QStringLiteral("/F"), QStringLiteral("/IM"), QStringLiteral("openvpn.exe"),
                       QStringLiteral("/T")};
}

QList<qint64> ovpn_running_pids(CommandRunner& runner) {
    try {
        const RunResult result = runner.run_subprocess(tasklist_command(runner.platform()),
                                                       OVPN_PROCESS_COMMAND_TIMEOUT_S);
        return parse_tasklist_pids(result.out);
    } catch (const std::exception&) {
        return {};
    }
}

QString ovpn_client_stop_all(CommandRunner& runner) {
    const QList<qint64> before = ovpn_running_pids(runner);
    if (before.isEmpty()) {
        return OVPN_NOTHING_TO_STOP_STATUS;
    }
    try {
        runner.run_subprocess(taskkill_command(runner.platform()), OVPN_PROCESS_COMMAND_TIMEOUT_S);
    } catch (const std::exception& error) {
        return ovpn_stop_failure_status(error_text(error));
    }
    return ovpn_stop_status(before, ovpn_running_pids(runner));
}

} // namespace korvane
