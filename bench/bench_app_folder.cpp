// Brings an application folder into the states the start-up comparison measures, written by the
// program's own rules, record types and store.
//   bench_app_folder answer-first-run <application root>
//       the first-run dialog answered "Később", as the program saves it, so that later starts
//       do not show it
//   bench_app_folder history <application root> <audit entries> <reservations>
//       a long use: app/state/audit_log.json (oldest first, one entry a minute up to now, the
//       actions and details the program records) and app/config/dhcp_reservations.json (in
//       normal form)
#include "model/audit.h"
#include "model/reservations.h"
#include "model/setup_checklist.h"
#include "services/app_paths.h"
#include "services/clock.h"
#include "services/json_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <optional>
#include <vector>

using namespace korvane;

namespace {

// The index wraps at 40, so a long log repeats 40 names: 0 and 40 both give "ESP32 lab 0 –
// műhely". As 40 is a multiple of 8, a name meets the same kind of event on each return.
QString profile_name(int index) {
    return QStringLiteral("ESP32 lab %1 – műhely").arg(index % 40);
}

QString export_path(const AppPaths& paths, const QDateTime& time, const QString& kind) {
    return paths.exports_dir + QStringLiteral("/korvane_%1_%2.zip")
                                   .arg(kind, time.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

// Picks the event from the remainder of index by 8, so that eight entries in a row hold each kind
// once and PROFILE_APPLY twice. Only the two exports use time and paths, for the file name in
// their details.
AuditEvent audit_event(const AppPaths& paths, int index, const QDateTime& time) {
    const Json name{{"name", ss(profile_name(index))}};
    switch (index % 8) {
    case 0:
        // Alternates between the entries of this kind: true at index 0, false at 8, true at 16.
        return {SAFE_LAB_MODE_SET, AUDIT_INFO, Json{{"enabled", index % 16 == 0}}};
    case 1:
        return {PROFILE_SAVE, AUDIT_INFO, name};
    case 2:
    case 3:
        return {PROFILE_APPLY, AUDIT_INFO, name};
    case 4:
        return {PROFILE_DELETE, AUDIT_WARN, name};
    case 5:
        return {DIAG_EXPORT, AUDIT_INFO,
                Json{{"path", ss(export_path(paths, time, QStringLiteral("diag")))}}};
    case 6:
        return {CONFIG_EXPORT, AUDIT_INFO,
                Json{{"path", ss(export_path(paths, time, QStringLiteral("config")))},
                     {"files", Json::array({"default_lab_profile.json", "lab_profiles.json",
                                            "dhcp_reservations.json", "tool_paths.json"})}}};
    // Remainder 7, the one kind recorded as an error.
    default:
        return {PROFILE_EXPORT, AUDIT_ERROR, name};
    }
}

// Appends through AuditRecords, so its capacity rule holds here too: once the list outgrows
// AUDIT_CAPACITY it is cut, and the document then has fewer items than entries. Zero or a negative
// number gives an empty list.
Json audit_document(const AppPaths& paths, int entries) {
    const QDateTime now = QDateTime::currentDateTime();
    AuditRecords records;
    for (int index = 0; index < entries; ++index) {
        // The last entry falls on now and the first lies entries - 1 minutes back: with 3 entries
        // the offsets are -120, -60 and 0 seconds.
        const QDateTime time = now.addSecs(60LL * (index - entries + 1));
        records.append(make_audit_entry(audit_event(paths, index, time), format_stamp(time)));
    }
    return records.to_json();
}

// Writes the index as the last two bytes, high byte first: 300 is 0x12C and gives
// 24-6F-28-00-01-2C. Two digits per byte hold up to index 65535.
QString device_mac(int index) {
    return QStringLiteral("24-6F-28-00-%1-%2")
        .arg(index >> 8, 2, 16, QChar(u'0'))
        .arg(index & 0xFF, 2, 16, QChar(u'0'))
        .toUpper();
}

Json reservations_document(int count) {
    std::vector<DhcpReservation> list;
    for (int index = 0; index < count; ++index) {
        list.push_back({QStringLiteral("esp32-node-%1").arg(index), device_mac(index),
                        QStringLiteral("10.66.%1.%2").arg(66 + index / 250).arg(index % 250 + 2)});
    }
    return reservations_to_json(normalize_reservations(list));
}

void answer_first_run(const AppPaths& paths) {
    const JsonStore store(paths.setup_wizard_path);
    // An empty object stands in as the fallback document, so the answer can be worked out for a
    // folder that has no saved state.
    const std::optional<Json> next =
        first_run_state_after(store.load(Json::object()), FirstRunAnswer::Later);
    // Without a new state there is nothing to save, and the stored file stays as it is.
    if (next) {
        store.save(*next);
    }
}

void write_history(const AppPaths& paths, int entries, int reservations) {
    JsonStore(paths.audit_log_path).save(audit_document(paths, entries));
    JsonStore(paths.dhcp_reservations_path).save(reservations_document(reservations));
}

int usage() {
    std::fprintf(stderr, "usage: bench_app_folder answer-first-run <application root>\n"
                         "       bench_app_folder history <application root> <audit entries> "
                         "<reservations>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // value() gives an empty string for a missing argument, so the mode and both counts can be
    // read before the number of arguments is checked. toInt then clears its flag.
    const QString mode = args.value(1);
    bool entries_ok = false;
    bool reservations_ok = false;
    const int entries = args.value(3).toInt(&entries_ok);
    const int reservations = args.value(4).toInt(&reservations_ok);
    const bool answer = mode == QStringLiteral("answer-first-run") && args.size() == 3;
    const bool history =
        mode == QStringLiteral("history") && args.size() == 5 && entries_ok && reservations_ok;
    if (!answer && !history) {
        return usage();
    }
    // Both modes have checked the argument count by now, so args[2] exists. The one folder serves
    // as both roots.
    const AppPaths paths = AppPaths::from_roots(args[2], args[2]);
    try {
        if (answer) {
            answer_first_run(paths);
        } else {
            write_history(paths, entries, reservations);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
