#pragma once

#include "base/json.h"
#include "model/diagnostic_payload.h"
#include "services/app_paths.h"
#include "services/process_runner.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace korvane {

// "Qt {version} ({compiler}, {architecture})" of the running program.
QString runtime_version_text();
// The operating system and its version on one line.
QString platform_description();

DiagnosticPaths diagnostic_paths(const AppPaths& paths);
// The configuration files the diagnostic ZIP copies, in member order: the tool catalog in use,
// tool paths, meta and packs, preset targets, lab sessions, DHCP reservations, the setup wizard
// state and the lab profiles.
QStringList diagnostic_config_files(const AppPaths& paths);

// Writes the text or HTML report of `payload` as UTF-8 in the platform's text mode, atomically;
// throws Error on failure.
void write_diagnostic_report(const QString& path, bool html, const Json& payload);

// One Windows command's output as a ZIP member.
struct DiagnosticCommandOutput {
    QString member;
    QString text;
};

// Runs ipconfig, route and netsh from the system folder, each with its time-out, and gives the
// output of those that ran (an exit code other than 0 still counts). None off Windows. Blocks:
// the window calls it on the asynchronous runner.
std::vector<DiagnosticCommandOutput> run_diagnostic_commands(CommandRunner& runner);

struct DiagnosticZipContent {
    Json profile_snapshot;    // snapshot.json
    Json audit_entries;       // audit_log.json
    QString app_log_path;     // copied as app.log when it exists
    QStringList config_files; // each copied under its own file name when it exists
    std::vector<DiagnosticCommandOutput> command_outputs;
};

// A source file that exists but could not be read, so its member is left out.
struct SkippedMember {
    QString member;
    QString error;
};

// Writes the diagnostic ZIP at `zip_path`, replacing an existing file: flat, deflated members,
// files copied byte for byte. Returns the members left out because their file could not be read;
// throws Error when the archive cannot be written.
std::vector<SkippedMember> write_diagnostic_zip(const QString& zip_path,
                                                const DiagnosticZipContent& content);

} // namespace korvane
