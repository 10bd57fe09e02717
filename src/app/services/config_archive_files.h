#pragma once

#include "model/config_archive.h"
#include "services/app_paths.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace korvane {

// The configuration archive's file work. Every failure throws Error naming the file.

// The whitelisted file on disk: its archive path under the application root.
QString config_file_on_disk(const AppPaths& paths, const ConfigFile& file);

// Hears about a whitelisted file that exists but could not be read into the archive.
using ConfigSkipFunction = std::function<void(const QString& file_name, const QString& error)>;

// Writes the archive at `zip_path` (replacing a file there): the whitelisted files that exist,
// as byte copies in whitelist order, then "manifest.json". Returns the stored archive paths.
QStringList write_config_archive(const AppPaths& paths, const QString& zip_path,
                                 const QString& exported_at, const ConfigSkipFunction& skipped);

// Every member whose name is exactly a whitelisted archive path, in whitelist order, each read
// to at most CONFIG_MEMBER_LIMIT + 1 bytes; a member that does not read back carries the reason
// instead. Throws when the file is no ZIP.
std::vector<ReadConfigMember> read_config_members(const QString& zip_path);

// Writes each member over its file atomically (folders created), in order; throws at the
// first failure, the files written before it stay written.
void write_config_members(const AppPaths& paths, const std::vector<ReadConfigMember>& members);

} // namespace korvane
