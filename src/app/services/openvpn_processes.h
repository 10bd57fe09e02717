#pragma once

#include "services/process_runner.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The candidate configuration folders that exist as folders, in their order.
QStringList ovpn_client_config_dirs(const QString& keygen_root);

// Every "*.ovpn" file below the folders, unsorted. A folder stops being searched once more than
// 400 files have been collected in all; the next folder is still searched. Nested folders are
// searched in full each, so a file can appear once per folder holding it.
QStringList find_ovpn_configs(const QStringList& folders);

// tasklist / taskkill from the system folder (a same-named file beside the elevated program
// must never run).
QStringList tasklist_command(const Platform& platform);
QStringList taskkill_command(const Platform& platform);

// Ids of the running "openvpn.exe" processes; empty on any failure.
QList<qint64> ovpn_running_pids(CommandRunner& runner);

// Stops every OpenVPN process: the status text of the outcome. Runs no taskkill when nothing
// runs; a stop counts as done when none of the processes found before remain.
QString ovpn_client_stop_all(CommandRunner& runner);

} // namespace korvane
