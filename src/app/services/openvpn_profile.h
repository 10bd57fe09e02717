#pragma once

#include "model/openvpn_kit.h"
#include "services/process_runner.h"
#include "services/tool_manager.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// The file of a tool for running: the tool manager's path for `tool_id` when it resolves to a
// file, else `fallback` ("openssl", "openvpn", "openvpn-gui") on the search path (absolute
// entries only); none otherwise.
std::optional<QString> ovpn_tool_path(const ToolManager& tools, const QString& tool_id,
                                      const QString& fallback);

// The profile folder of a profile field text, created with its parents. Throws Error.
QString ensure_profile_dir(const QString& keygen_root, const QString& profile_text);

// The folder's entries for the file list; a missing or unreadable folder has none. Only reads.
std::vector<ProfileEntry> read_profile_entries(const QString& folder);

inline constexpr int OVPN_RUN_TIMEOUT_S = 1200;

// The captured text of a finished run, or Error with "Hiba ({exit code}): {command}", an empty
// line and that text when the program exited non-zero.
QString ovpn_checked_output(const QStringList& command, const RunResult& result);
// Runs `command` in `folder` and returns ovpn_checked_output; a time-out or a program that
// cannot start throws the runner's own Error.
QString ovpn_run_capture(CommandRunner& runner, const QStringList& command, const QString& folder,
                         int timeout_s = OVPN_RUN_TIMEOUT_S);

// Before a quick PKI step runs in `folder`: its input file is written and the private key it
// will replace is made owner-only. Throws Error.
void prepare_pki_step(const QString& folder, const PkiStep& step);
// After the step: the private key it wrote is owner-only.
void finish_pki_step(const QString& folder, const PkiStep& step);
// One step with `openssl` on the calling thread: prepare, run, finish; returns the output.
QString run_pki_step(CommandRunner& runner, const QString& openssl, const QString& folder,
                     const PkiStep& step);

// "tls-crypt.key" in `folder`.
QString tls_key_path(const QString& folder);
// `openvpn --genkey secret {target}` in `folder`, the key owner-only. Throws Error.
void generate_tls_key_with_cli(CommandRunner& runner, const QString& openvpn,
                               const QString& folder);
// The fallback key: 256 bytes from the system's secure random source, owner-only, in the
// platform's text mode. Throws Error.
void write_fallback_tls_key(const QString& folder);

// server.conf.example and {client}.ovpn.example, UTF-8 in the platform's text mode, replacing
// existing files. Throws Error.
void write_ovpn_templates(const QString& folder, const QString& client);

// The files of client_bundle_sources missing from `folder`, in that order.
QStringList missing_bundle_files(const QString& folder, const QString& client);
// Writes {client}_client_bundle.zip (replacing an existing one, owner-only) and returns its
// path. Throws Error; a failed write leaves no new file behind.
QString write_client_bundle(const QString& folder, const QString& client);

} // namespace korvane
