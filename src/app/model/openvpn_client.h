#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

inline constexpr int OVPN_CONFIG_LIST_CAP = 400;
inline constexpr int OVPN_STATUS_PIDS_SHOWN = 8;
inline constexpr int OVPN_STATUS_DIRS_SHOWN = 3;
inline constexpr int OVPN_PROCESS_COMMAND_TIMEOUT_S = 15;

// The usual OpenVPN configuration folders (fixed texts), then the program's key folder in
// native form, so that equal paths compare as equal texts.
QStringList ovpn_config_dir_candidates(const QString& keygen_root);

// Each path once, at its first place; paths equal ignoring case count as one.
QStringList unique_paths_ignoring_case(const QStringList& paths);

// Process ids of the "openvpn.exe" lines of `tasklist /FO CSV /NH`. The "INFO:" notice (no
// matching task) and empty output mean none; a line whose id is not a number is skipped.
QList<qint64> parse_tasklist_pids(const QString& output);

// Sorted by (lower-cased file name, lower-cased full path), the first 400 kept.
QStringList sorted_config_files(QStringList files);

// "Állapot: OpenVPN fut: igen | PID: … | Konfigok: N | Mappák: …".
QString ovpn_client_status_line(const QList<qint64>& pids, qsizetype config_count,
                                const QStringList& folders);

inline const QString OVPN_NOTHING_TO_STOP_STATUS =
    QStringLiteral("Nincs futó openvpn.exe folyamat – nincs mit leállítani.");

// After a stop: the processes found before, and those still running afterwards. A stop
// succeeds when none of the first remain (taskkill also fails for one that had just ended).
QString ovpn_stop_status(const QList<qint64>& before, const QList<qint64>& after);
QString ovpn_stop_failure_status(const QString& error);

} // namespace korvane
