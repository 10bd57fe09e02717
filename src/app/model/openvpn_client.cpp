#include "model/openvpn_client.h"

#include <QDir>
#include <QSet>
#include <algorithm>

namespace korvane {

namespace {

QString join_numbers(const QList<qint64>& numbers) {
    QStringList texts;
    for (const qint64 number : numbers) {
        texts << QString::number(number);
    }
    return texts.join(QStringLiteral(", "));
}

QString strip_quotes(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u'"') {
        ++begin;
    }
    while (end > begin && text.at(end - 1) == u'"') {
        --end;
    }
    return text.mid(begin, end - begin);
}

// Either separator ends the folder part, so Windows paths sort alike on every system.
QString lower_file_name(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1).toLower();
}

} // namespace

QStringList ovpn_config_dir_candidates(const QString& keygen_root) {
    return unique_paths_ignoring_case({
        QStringLiteral("C:\\Program Files\\OpenVPN\\config"),
        QStringLiteral("C:\\Program Files\\OpenVPN\\config-auto"),
        QStringLiteral("C:\\Program Files\\OpenVPN\\config\\auto"),
        QStringLiteral("C:\\Program Files\\OpenVPN\\config\\client"),
        QStringLiteral("C:\\Program Files\\OpenVPN\\config\\server"),
        QDir::toNativeSeparators(keygen_root),
    });
}

QStringList unique_paths_ignoring_case(const QStringList& paths) {
    QStringList result;
    QSet<QString> seen;
    for (const QString& path : paths) {
        const QString key = path.toLower();
        if (!seen.contains(key)) {
            seen.insert(key);
            result << path;
        }
    }
    return result;
}

QList<qint64> parse_tasklist_pids(const QString& output) {
    const QString text = output.trimmed();
    QList<qint64> pids;
    if (text.isEmpty() || text.startsWith(QStringLiteral("info:"), Qt::CaseInsensitive)) {
        return pids;
    }
    for (const QString& line : text.split(u'\n')) {
        QStringList parts = line.split(u',');
        for (QString& part : parts) {
            part = strip_quotes(part.trimmed());
        }
        if (parts.size() < 2 || parts.at(0).toLower() != QStringLiteral("openvpn.exe")) {
            continue;
        }
        bool ok = false;
        const qint64 pid = parts.at(1).toLongLong(&ok);
        if (ok && pid >= 0) {
            pids << pid;
        }
    }
    return pids;
}

QStringList sorted_config_files(QStringList files) {
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const QString name_a = lower_file_name(a);
        const QString name_b = lower_file_name(b);
        if (name_a != name_b) {
            return name_a < name_b;
        }
        return a.toLower() < b.toLower();
    });
    return files.mid(0, OVPN_CONFIG_LIST_CAP);
}

QString ovpn_client_status_line(const QList<qint64>& pids, qsizetype config_count,
                                const QStringList& folders) {
    QString line = QStringLiteral("Állapot: OpenVPN fut: ");
    line += pids.isEmpty() ? QStringLiteral("nem") : QStringLiteral("igen");
    if (!pids.isEmpty()) {
        line += QStringLiteral(" | PID: ") + join_numbers(pids.mid(0, OVPN_STATUS_PIDS_SHOWN));
        if (pids.size() > OVPN_STATUS_PIDS_SHOWN) {
            line += QStringLiteral(" (+%1)").arg(pids.size() - OVPN_STATUS_PIDS_SHOWN);
        }
    }
    line += QStringLiteral(" | Konfigok: ") +
            QString::number(std::min<qsizetype>(config_count, OVPN_CONFIG_LIST_CAP));
    line += QStringLiteral(" | Mappák: ") +
            folders.mid(0, OVPN_STATUS_DIRS_SHOWN).join(QStringLiteral(", "));
    if (folders.size() > OVPN_STATUS_DIRS_SHOWN) {
        line += QStringLiteral(" ...");
    }
    return line;
}

QString ovpn_stop_status(const QList<qint64>& before, const QList<qint64>& after) {
    QList<qint64> remaining;
    for (const qint64 pid : before) {
        if (after.contains(pid)) {
            remaining << pid;
        }
    }
    if (!remaining.isEmpty()) {
        return ovpn_stop_failure_status(
            QStringLiteral("%1 folyamat még fut (PID: %2)")
                .arg(QString::number(remaining.size()), join_numbers(remaining)));
    }
    return QStringLiteral("OpenVPN visszavonás: leállítás kérve (%1 folyamat).").arg(before.size());
}

QString ovpn_stop_failure_status(const QString& error) {
    return QStringLiteral("OpenVPN leállítás hiba: ") + error;
}

} // namespace korvane
