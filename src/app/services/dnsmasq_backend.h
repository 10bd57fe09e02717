#pragma once

#include "services/dhcp_backend.h"

#include <optional>

namespace korvane {

// Where one dnsmasq run keeps its files: all in the runtime folder.
struct DnsmasqFiles {
    QString lease_file;
    QString pid_file;
};

// dnsmasq's configuration for `config`: DHCP only (port=0) on exactly the lab interface, the
// pool with the lease time, the router and DNS options when the form offers them and suppressed
// otherwise (dnsmasq would offer itself), one dhcp-host line per valid reservation (first one of
// each MAC; host names reduced to a DNS label). `keep_user`: a server started by root stays root,
// since changing its user would drop the parent-death signal that ends it with the program.
// Throws Error for a value that would change the file's structure or dnsmasq's meaning (an
// interface name with a wildcard or separator, an invalid address). The files' paths are no
// lines of it: see dnsmasq_arguments.
QString dnsmasq_conf_text(const DhcpConfig& config, bool keep_user);

// dnsmasq's command line: in the foreground, on `conf_path`, with the lease and pid files as
// arguments of their own. dnsmasq reads a configuration line's " #" as a comment and its quotes
// as quoting, so a program folder named with either would move the files if they were lines of
// the configuration; an argument is taken as it is. Throws Error for an empty path or one with
// a control character.
QStringList dnsmasq_arguments(const QString& conf_path, const DnsmasqFiles& files);

// dnsmasq's lease file: one lease a line, "expiry MAC IP hostname-or-* client-id-or-*". IPv6
// lines and lines that are not leases are skipped; `lease_end` is the expiry (Unix seconds, 0
// for an infinite lease) as written, the MAC upper case with dashes, "*" an empty host name.
QList<LeaseRow> parse_dnsmasq_leases(const QString& text);

// dnsmasq from the system folders (/usr/sbin, /usr/bin, /sbin, /bin): the program runs as root,
// so a program found through PATH is never used.
std::optional<QString> find_dnsmasq_executable();

// Runs dnsmasq in the foreground (dnsmasq_arguments) so that the held process
// is the server itself, on a configuration of its own in the runtime folder (no system
// configuration is read), and reads the leases from its lease file there.
class DnsmasqBackend : public DhcpBackend {
public:
    // Creates `runtime_dir` (with its ancestors); starts nothing.
    DnsmasqBackend(QString exe_path, QString runtime_dir);
    ~DnsmasqBackend() override;
    DnsmasqBackend(const DnsmasqBackend&) = delete;
    DnsmasqBackend& operator=(const DnsmasqBackend&) = delete;

    QString display_name() const override { return QStringLiteral("dnsmasq"); }
    // Throws Error when the executable is missing (before writing anything), when the
    // configuration cannot be written, or when dnsmasq does not come up: then its own message
    // (from its standard error, kept in dnsmasq.log) is in the error.
    void start(const DhcpConfig& config) override;
    void stop() override;
    bool is_running() const override;
    LeaseReader lease_reader() const override;
    QString config_path() const override { return conf_path_; }
    const QProcess* process() const override { return process_.get(); }

    QString lease_path() const override { return files_.lease_file; }
    const QString& pid_path() const { return files_.pid_file; }
    const QString& log_path() const { return log_path_; }

private:
    void launch(const QStringList& arguments);
    void wait_until_serving();

    QString exe_path_;
    QString runtime_dir_;
    QString conf_path_;
    QString log_path_;
    DnsmasqFiles files_;
    ChildLifetimeBond lifetime_; // outlives process_: closing it ends a server still running
    std::unique_ptr<QProcess> process_;
};

} // namespace korvane
