#include "services/dnsmasq_backend.h"

#include "base/error.h"
#include "model/ipv4.h"
#include "model/mac_address.h"
#include "model/reservations.h"
#include "services/child_process.h"
#include "services/json_store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace korvane {

namespace {

constexpr int STOP_GRACE_MS = 4000;
// dnsmasq writes its pid file once its sockets are bound, or ends with its reason at once.
constexpr int START_CHECK_MS = 5000;
constexpr int LABEL_MAX = 63;

bool has_control_character(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar ch) {
        return ch.category() == QChar::Other_Control || ch == QChar::LineSeparator ||
               ch == QChar::ParagraphSeparator;
    });
}

// dnsmasq reads "," as a list, "*" as a wildcard; the kernel allows neither "/", ":" nor blanks.
void check_interface_name(const QString& name) {
    static const QRegularExpression valid(QStringLiteral("^[^\\s/:,*]{1,15}$"));
    if (!valid.match(name).hasMatch() || has_control_character(name)) {
        throw Error(QStringLiteral("Érvénytelen adapter név a dnsmasq számára: %1").arg(name));
    }
}

const QString& checked_address(const QString& address) {
    if (!is_valid_ipv4(address)) {
        throw Error(QStringLiteral("Érvénytelen DHCP beállítás: %1").arg(address));
    }
    return address;
}

const QString& checked_path(const QString& path) {
    if (path.isEmpty() || has_control_character(path)) {
        throw Error(QStringLiteral("Érvénytelen fájl útvonal a dnsmasq számára: %1").arg(path));
    }
    return path;
}

// A host name dnsmasq takes as one: letters, digits and inner hyphens. A word it would read as
// a lease time or a keyword is no name.
QString host_label(const QString& hostname) {
    static const QRegularExpression not_label(QStringLiteral("[^A-Za-z0-9-]+"));
    static const QRegularExpression lease_time_like(
        QStringLiteral("^(\\d+[smhdw]?|infinite|ignore)$"),
        QRegularExpression::CaseInsensitiveOption);
    QString label = hostname.trimmed();
    label.replace(not_label, QStringLiteral("-"));
    while (label.startsWith(u'-')) {
        label.remove(0, 1);
    }
    label.truncate(LABEL_MAX);
    while (label.endsWith(u'-')) {
        label.chop(1);
    }
    return lease_time_like.match(label).hasMatch() ? QString() : label;
}

QString dhcp_host_line(const DhcpReservation& reservation) {
    QString line = QStringLiteral("dhcp-host=%1,%2")
                       .arg(QString(reservation.mac).replace(u'-', u':'), reservation.ip);
    if (const QString label = host_label(reservation.hostname); !label.isEmpty()) {
        line += u',' + label;
    }
    return line;
}

// An option the lab does not offer is sent empty: dnsmasq would offer itself otherwise.
QString option_line(const QString& option, const std::optional<QString>& address) {
    if (address && is_valid_ipv4(*address)) {
        return QStringLiteral("dhcp-option=option:%1,%2").arg(option, *address);
    }
    return QStringLiteral("dhcp-option=option:%1").arg(option);
}

bool runs_as_root() {
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

std::optional<LeaseRow> lease_row(QStringView line) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = line.toString().split(blanks, Qt::SkipEmptyParts);
    if (fields.size() < 4 || !is_valid_ipv4(fields[2])) {
        return std::nullopt;
    }
    const QString mac = tidy_mac(fields[1]);
    if (!is_dashed_mac(mac)) {
        return std::nullopt;
    }
    const QString hostname = fields[3] == u"*" ? QString() : fields[3];
    return LeaseRow{hostname, fields[2], mac, fields[0], true};
}

// The last non-empty line dnsmasq wrote to its standard error.
QString last_message(const QString& log_path) {
    QFile log(log_path);
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

} // namespace

QString dnsmasq_conf_text(const DhcpConfig& config, bool keep_user) {
    check_interface_name(config.interface_name);
    QStringList lines{
        QStringLiteral("port=0"),
        QStringLiteral("bind-interfaces"),
        QStringLiteral("interface=") + config.interface_name,
        QStringLiteral("except-interface=lo"),
        QStringLiteral("dhcp-range=%1,%2,%3,%4")
            .arg(checked_address(config.pool_start), checked_address(config.pool_end),
                 checked_address(config.subnet_mask))
            .arg(config.lease_time_seconds),
        option_line(QStringLiteral("router"), config.router),
        option_line(QStringLiteral("dns-server"), config.dns),
    };
    for (const DhcpReservation& reservation : normalize_reservations(config.reservations)) {
        lines << dhcp_host_line(reservation);
    }
    if (keep_user) {
        lines << QStringLiteral("user=root") << QStringLiteral("group=root");
    }
    return lines.join(u'\n') + u'\n';
}

QStringList dnsmasq_arguments(const QString& conf_path, const DnsmasqFiles& files) {
    return {QStringLiteral("--keep-in-foreground"),
            QStringLiteral("--conf-file=") + checked_path(conf_path),
            QStringLiteral("--dhcp-leasefile=") + checked_path(files.lease_file),
            QStringLiteral("--pid-file=") + checked_path(files.pid_file)};
}

QList<LeaseRow> parse_dnsmasq_leases(const QString& text) {
    QList<LeaseRow> rows;
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        if (std::optional<LeaseRow> row = lease_row(line)) {
            rows.append(std::move(*row));
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LeaseRow& a, const LeaseRow& b) { return a.ip < b.ip; });
    return rows;
}

std::optional<QString> find_dnsmasq_executable() {
    const QString found = QStandardPaths::findExecutable(
        QStringLiteral("dnsmasq"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                    QStringLiteral("/sbin"), QStringLiteral("/bin")});
    return found.isEmpty() ? std::nullopt : std::optional<QString>(found);
}

DnsmasqBackend::DnsmasqBackend(QString exe_path, QString runtime_dir)
    : exe_path_(std::move(exe_path))
    , runtime_dir_(std::move(runtime_dir)) {
    QDir().mkpath(runtime_dir_);
    const QDir folder(QFileInfo(runtime_dir_).absoluteFilePath());
    conf_path_ = folder.filePath(QStringLiteral("dnsmasq.conf"));
    log_path_ = folder.filePath(QStringLiteral("dnsmasq.log"));
    files_ = {folder.filePath(QStringLiteral("dnsmasq.leases")),
              folder.filePath(QStringLiteral("dnsmasq.pid"))};
}

DnsmasqBackend::~DnsmasqBackend() {
    stop();
}

void DnsmasqBackend::start(const DhcpConfig& config) {
    if (!QFileInfo(exe_path_).isFile()) {
        throw Error(QStringLiteral("Hiányzó dnsmasq: %1").arg(exe_path_));
    }
    const QStringList arguments = dnsmasq_arguments(conf_path_, files_);
    write_file_atomically(conf_path_, dnsmasq_conf_text(config, runs_as_root()).toUtf8());
    if (!is_running()) {
        launch(arguments);
    }
}

void DnsmasqBackend::launch(const QStringList& arguments) {
    QFile::remove(files_.pid_file); // its appearance tells that this run is serving
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QFileInfo(exe_path_).absoluteFilePath());
    process_->setArguments(arguments);
    process_->setWorkingDirectory(runtime_dir_);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(log_path_, QIODevice::Truncate);
    lifetime_.prepare(*process_);
    process_->start();
    if (!process_->waitForStarted()) {
        const QString reason = process_->errorString();
        process_.reset();
        throw Error(QStringLiteral("A dnsmasq nem indítható: %1 (%2)").arg(exe_path_, reason));
    }
    try {
        lifetime_.bind(*process_);
        wait_until_serving();
    } catch (const Error&) {
        stop(); // a server that could outlive the program must not run at all
        throw;
    }
}

void DnsmasqBackend::wait_until_serving() {
    const QDeadlineTimer deadline(START_CHECK_MS);
    while (!deadline.hasExpired()) {
        if (process_->state() == QProcess::NotRunning || process_->waitForFinished(50)) {
            const QString message = last_message(log_path_);
            throw Error(QStringLiteral("A dnsmasq leállt indítás közben (kilépési kód: %1): %2")
                            .arg(process_->exitCode())
                            .arg(message.isEmpty() ? log_path_ : message));
        }
        if (QFileInfo(files_.pid_file).size() > 0) {
            return;
        }
    }
    // Running, but not serving: a start that failed, never a lab that runs.
    const QString message = last_message(log_path_);
    throw Error(QStringLiteral("A dnsmasq %1 mp alatt sem kezdett kiszolgálni: %2")
                    .arg(START_CHECK_MS / 1000)
                    .arg(message.isEmpty() ? log_path_ : message));
}

void DnsmasqBackend::stop() {
    if (process_) {
        stop_child_process(*process_, STOP_GRACE_MS);
    }
    process_.reset();
}

bool DnsmasqBackend::is_running() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

LeaseReader DnsmasqBackend::lease_reader() const {
    return [path = files_.lease_file] {
        return read_lease_file(path, [](QStringView text) {
            return LeaseReading{parse_dnsmasq_leases(text.toString()), {}};
        });
    };
}

} // namespace korvane
