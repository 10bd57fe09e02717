#include "services/dhcp_backend.h"

#include "base/error.h"
#include "model/ipv4.h"
#include "services/child_process.h"
#include "services/ini_file.h"
#include "services/json_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <algorithm>

namespace korvane {

const QRegularExpression OpenDhcpBackend::MAC_RE(
    QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{2}(?:-[0-9A-Fa-f]{2}){5}")));

namespace {

constexpr int STOP_GRACE_MS = 4000;

// 10.66.66.100 to 10.66.66.150 is written as "10.66.66.100-150".
QString pool_value(const QString& start, const QString& end) {
    const QStringList start_parts = start.split(u'.');
    const QStringList end_parts = end.split(u'.');
    if (start_parts.size() == 4 && end_parts.size() == 4 &&
        start_parts.first(3) == end_parts.first(3)) {
        return start + u'-' + end_parts.last();
    }
    return start + u'-' + end;
}

// Control characters end lines and the rest open sections, entries or comments: a crafted host
// name must not add anything to the file but its own value.
QString safe_hostname(const QString& hostname) {
    static const QString structural = QStringLiteral("[]=;#");
    QString safe;
    for (const QChar ch : hostname) {
        const QChar::Category category = ch.category();
        if (category != QChar::Other_Control && category != QChar::Separator_Line &&
            category != QChar::Separator_Paragraph && !structural.contains(ch)) {
            safe.append(ch);
        }
    }
    return safe.trimmed();
}

std::optional<IniSection> reservation_section(const DhcpReservation& reservation) {
    const QString mac = reservation.mac.trimmed().toUpper().replace(u':', u'-');
    const QString ip = reservation.ip.trimmed();
    if (!OpenDhcpBackend::MAC_RE.match(mac).hasMatch() || !is_valid_ipv4(ip)) {
        return std::nullopt;
    }
    IniSection section{
        mac,
        {{QStringLiteral("IPADDR"), ip}, {QStringLiteral("StaticLease"), QStringLiteral("1")}}};
    const QString hostname = safe_hostname(reservation.hostname.trimmed());
    if (!hostname.isEmpty()) {
        section.entries.append({QStringLiteral("HOSTNAME"), hostname});
    }
    return section;
}

IniSection general_section(const DhcpConfig& config) {
    IniSection general{QStringLiteral("General"),
                       {{QStringLiteral("SUBNETMASK"), config.subnet_mask},
                        {QStringLiteral("LEASETIME"), QString::number(config.lease_time_seconds)}}};
    // An option offered without an address would be an empty entry: the server reads none.
    if (config.router && !config.router->isEmpty()) {
        general.entries.append({QStringLiteral("ROUTER_1"), *config.router});
    }
    if (config.dns && !config.dns->isEmpty()) {
        general.entries.append({QStringLiteral("DNS_1"), *config.dns});
    }
    return general;
}

IniSection settings_section(const DhcpConfig& config) {
    return IniSection{
        QStringLiteral("Settings"),
        {{QStringLiteral("AssociateBindsToPools"), QStringLiteral("1")},
         {QStringLiteral("AddStandardEntries"), QStringLiteral("0")},
         {QStringLiteral("SingleInstanceApp"), QStringLiteral("1")},
         {QStringLiteral("ShowBalloonMessages"), QStringLiteral("0")},
         {QStringLiteral("IPBIND_1"), config.bind_ip},
         {QStringLiteral("IPPOOL_1"), pool_value(config.pool_start, config.pool_end)}}};
}

bool is_static_flag(const QString& value) {
    const QString flag = value.toLower();
    return flag == u"1" || flag == u"true" || flag == u"yes";
}

std::optional<LeaseRow> lease_row(const IniSection& section) {
    if (!OpenDhcpBackend::MAC_RE.match(section.name).hasMatch()) {
        return std::nullopt;
    }
    const QString ip = section.value(u"IPADDR").value_or(QString()).trimmed();
    const QString lease_end = section.value(u"LeaseEnd").value_or(QString()).trimmed();
    const QString static_flag = section.value(u"StaticLease").value_or(QString()).trimmed();
    // A reservation of ours for which the server has recorded no lease yet.
    if (ip.isEmpty() || (lease_end.isEmpty() && is_static_flag(static_flag))) {
        return std::nullopt;
    }
    const QString hostname =
        section.value(u"Hostname").value_or(section.value(u"HOSTNAME").value_or(QString()));
    return LeaseRow{hostname, ip, section.name.toUpper(), lease_end};
}

} // namespace

LeaseReading leases_from_ini_text(QStringView text) {
    IniReading ini = read_ini_leniently(text);
    LeaseReading reading{{}, std::move(ini.faults)};
    for (const IniSection& section : ini.document.sections) {
        if (std::optional<LeaseRow> row = lease_row(section)) {
            reading.rows.append(std::move(*row));
        }
    }
    std::stable_sort(reading.rows.begin(), reading.rows.end(),
                     [](const LeaseRow& a, const LeaseRow& b) { return a.ip < b.ip; });
    return reading;
}

QList<IniFault> LeaseFaultMemory::unreported(const QList<IniFault>& faults) {
    QList<IniFault> fresh;
    for (const IniFault& fault : faults) {
        const bool known = std::any_of(reported.begin(), reported.end(),
                                       [&](const IniFault& old) { return old.same_fault(fault); });
        if (!known) {
            fresh.append(fault);
        }
    }
    reported = faults;
    return fresh;
}

QString dhcp_ini_text(const DhcpConfig& config, QStringView line_break) {
    IniDocument document{{general_section(config), settings_section(config)}};
    // A second section for one MAC would make the whole file unreadable; the first one wins.
    QSet<QString> macs;
    for (const DhcpReservation& reservation : config.reservations) {
        std::optional<IniSection> section = reservation_section(reservation);
        if (section && !macs.contains(section->name)) {
            macs.insert(section->name);
            document.sections.append(std::move(*section));
        }
    }
    return format_ini(document, line_break);
}

LeaseReading read_lease_file(const QString& path, LeaseReading (*parse)(QStringView text)) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Nem olvasható: %1 (%2)").arg(path, file.errorString()));
    }
    return parse(QString::fromUtf8(file.readAll()));
}

QString DhcpBackend::fault_text(const IniFault& fault) const {
    return lease_path() + QStringLiteral(": ") + fault.message();
}

std::optional<qint64> DhcpBackend::pid() const {
    const QProcess* server = process();
    if (!server || server->state() != QProcess::Running) {
        return std::nullopt;
    }
    return server->processId();
}

OpenDhcpBackend::OpenDhcpBackend(QString exe_path, QString runtime_dir)
    : exe_path_(std::move(exe_path))
    , runtime_dir_(std::move(runtime_dir))
    , ini_path_(QDir(runtime_dir_).filePath(QStringLiteral("dhcpsrv.ini"))) {
    QDir().mkpath(runtime_dir_);
}

OpenDhcpBackend::~OpenDhcpBackend() {
    stop();
}

void OpenDhcpBackend::start(const DhcpConfig& config) {
    if (!QFileInfo(exe_path_).isFile()) {
        throw Error(QStringLiteral("Hiányzó dhcpsrv.exe: %1").arg(exe_path_));
    }
    write_file_atomically(ini_path_, dhcp_ini_text(config, native_line_break()).toUtf8());
    if (!is_running()) {
        launch();
    }
}

void OpenDhcpBackend::launch() {
    // Any earlier handle belongs to a server that has ended, so it may be destroyed.
    process_ = std::make_unique<QProcess>();
    const QFileInfo exe(exe_path_);
    process_->setProgram(exe.absoluteFilePath());
    process_->setArguments({QStringLiteral("-runapp"), QStringLiteral("-ini"),
                            QDir::toNativeSeparators(QFileInfo(ini_path_).absoluteFilePath())});
    process_->setWorkingDirectory(exe.absolutePath());
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    hide_child_window(*process_);
    lifetime_.prepare(*process_);
    process_->start();
    if (!process_->waitForStarted()) {
        const QString reason = process_->errorString();
        process_.reset();
        throw Error(QStringLiteral("A dhcpsrv.exe nem indítható: %1 (%2)").arg(exe_path_, reason));
    }
    try {
        lifetime_.bind(*process_);
    } catch (const Error&) {
        stop(); // a server that could outlive the program must not run at all
        throw;
    }
}

void OpenDhcpBackend::stop() {
    if (process_) {
        stop_child_process(*process_, STOP_GRACE_MS);
    }
    process_.reset();
}

bool OpenDhcpBackend::is_running() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

LeaseReader OpenDhcpBackend::lease_reader() const {
    return [path = ini_path_] {
        return read_lease_file(path, leases_from_ini_text);
    };
}

} // namespace korvane
