// What the OpenVPN page reads back from the system: `tasklist /FO CSV /NH` output, the
// configuration files found in the OpenVPN folders, the profile folder's entries and OpenSSL's
// output of a quick PKI step. The first byte picks the reader; the rest is the text, one path or
// entry a line (an entry ending in "/" is a folder).
#include "fuzz_support.h"
#include "model/openvpn_client.h"
#include "model/openvpn_kit.h"

#include <QSet>

using namespace korvane;

namespace {

void read_tasklist(const QString& output) {
    const QList<qint64> pids = parse_tasklist_pids(output);
    for (const qint64 pid : pids) {
        FUZZ_CHECK(pid >= 0);
    }
    const QString status = ovpn_client_status_line(pids, 0, {});
    FUZZ_CHECK(status.startsWith(pids.isEmpty() ? QStringLiteral("Állapot: OpenVPN fut: nem")
                                                : QStringLiteral("Állapot: OpenVPN fut: igen")));
    // A stop succeeds exactly when none of the processes found before remain.
    FUZZ_CHECK(ovpn_stop_status(pids, {}).startsWith(QStringLiteral("OpenVPN visszavonás")));
    FUZZ_CHECK(pids.isEmpty() ||
               ovpn_stop_status(pids, pids).startsWith(ovpn_stop_failure_status(QString())));
}

void read_config_files(const QStringList& paths) {
    const QStringList sorted = sorted_config_files(paths);
    FUZZ_CHECK(sorted.size() == std::min<qsizetype>(paths.size(), OVPN_CONFIG_LIST_CAP));
    for (const QString& path : sorted) {
        FUZZ_CHECK(paths.contains(path));
    }
    const QStringList unique = unique_paths_ignoring_case(paths);
    QSet<QString> lowered;
    for (const QString& path : unique) {
        FUZZ_CHECK(paths.contains(path) && !lowered.contains(path.toLower()));
        lowered.insert(path.toLower());
    }
    for (const QString& path : paths) {
        FUZZ_CHECK(lowered.contains(path.toLower()));
    }
}

bool is_safe_name_char(QChar ch) {
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
           ch == u'.' || ch == u'_' || ch == u'-';
}

void read_profile_entries(const QStringList& lines) {
    std::vector<ProfileEntry> entries;
    for (const QString& line : lines) {
        const bool is_dir = line.endsWith(u'/');
        entries.push_back({is_dir ? line.chopped(1) : line, is_dir, line.size() * qint64(1000)});
        // A name typed into the profile fields becomes a folder and a certificate subject.
        const QString safe = ovpn_safe_name(line);
        FUZZ_CHECK(!safe.isEmpty() && std::all_of(safe.begin(), safe.end(), is_safe_name_char));
    }
    const QStringList items = profile_file_items(entries);
    FUZZ_CHECK(items.size() == std::max<qsizetype>(1, static_cast<qsizetype>(entries.size())));
}

void read_step_output(const QString& output) {
    const QString cut = cut_run_output(output);
    FUZZ_CHECK(cut.size() <= PKI_OUTPUT_CUT + 3 && output.startsWith(cut.left(PKI_OUTPUT_CUT)));
    PkiRunLog log;
    log.add_command({QStringLiteral("genrsa"), QStringLiteral("-out"), CA_KEY_FILE}, output);
    log.add_dh_failure(output);
    const QString summary = log.summary();
    FUZZ_CHECK(summary.startsWith(QStringLiteral("Gyors PKI kész.\n\n")));
    FUZZ_CHECK(summary.count(u'\n') <= PKI_SUMMARY_LINES + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const QString text = fuzzing::text_of(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        read_tasklist(text);
        break;
    case 1:
        read_config_files(text.split(u'\n'));
        break;
    case 2:
        read_profile_entries(text.split(u'\n', Qt::SkipEmptyParts));
        break;
    default:
        read_step_output(text);
        break;
    }
    return 0;
}
