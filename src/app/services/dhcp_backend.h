#pragma once

#include "model/dhcp_config.h"
#include "services/child_lifetime.h"
#include "services/ini_file.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace korvane {

// One lease the server recorded; `mac` upper case with hyphens, `lease_end` as the server wrote
// it.
struct LeaseRow {
    QString hostname;
    QString ip;
    QString mac;
    // As the server wrote it; machine-readable exports keep it so.
    QString lease_end;
    // dnsmasq writes the expiry as Unix seconds (0: infinite), which a person reads as a date.
    bool lease_end_is_unix_time = false;

    friend bool operator==(const LeaseRow&, const LeaseRow&) = default;
};

// What one read of the lease file found: the leases of the readable client sections and the
// first fault of each section that was left out.
struct LeaseReading {
    QList<LeaseRow> rows;
    QList<IniFault> faults;
};

// The leases in the server's INI text, read leniently (a broken section costs only itself),
// sorted by the text of `ip` (equal ones in file order).
LeaseReading leases_from_ini_text(QStringView text);

// One read of a lease file, safe on any thread.
using LeaseReader = std::function<LeaseReading()>;

// Reads the lease file at `path` with `parse`: nothing when the file does not exist; throws
// Error when it exists but cannot be opened.
LeaseReading read_lease_file(const QString& path, LeaseReading (*parse)(QStringView text));

// Which lease-file faults were already logged: the refresh every few seconds reports each one
// once, for as long as it stays in the file, and again only after it has gone and come back.
class LeaseFaultMemory {
public:
    // The faults of this read that the previous one did not have, in file order.
    QList<IniFault> unreported(const QList<IniFault>& faults);

private:
    QList<IniFault> reported;
};

// The server's INI file for `config`, every line ending in `line_break`. Reservations without a
// well-formed MAC or a valid IPv4 address, and repeats of a MAC already written, are left out;
// host names lose every character that could change the file's structure.
QString dhcp_ini_text(const DhcpConfig& config, QStringView line_break);

// The lab's DHCP server: an outside program held as a child process, one implementation per
// server program (make_dhcp_backend chooses). Shared rules: `start` writes the server's
// configuration, then starts the server unless the one this object started still runs (never
// two); the server ends with the program however the program ends (ChildLifetimeBond), so on
// Linux `start` must be called from a thread that lives as long as the program; `stop`
// terminates it (killed after 4 s) and forgets it; destroying the object stops it.
class DhcpBackend {
public:
    virtual ~DhcpBackend() = default;

    // The server's name as the state view shows it.
    virtual QString display_name() const = 0;
    virtual void start(const DhcpConfig& config) = 0;
    virtual void stop() = 0;
    virtual bool is_running() const = 0;
    // The recorded leases sorted by the text of `ip` (equal ones in file order) and the faults
    // of the parts that could not be read; nothing when the server has recorded none yet.
    // Throws Error when its file exists but cannot be opened.
    LeaseReading read_leases() const { return lease_reader()(); }
    // The same read as a function that holds only the file's path: a worker may run it while
    // this object is stopped or destroyed.
    virtual LeaseReader lease_reader() const = 0;
    // The configuration file `start` writes.
    virtual QString config_path() const = 0;
    // The file `read_leases` reads.
    virtual QString lease_path() const = 0;
    // "{lease file}: {fault}" for the log.
    QString fault_text(const IniFault& fault) const;
    // The started server, or null when none.
    virtual const QProcess* process() const = 0;
    // The server's process id while its process runs; none otherwise.
    std::optional<qint64> pid() const;
};

// Runs the outside DHCP server (dhcpsrv.exe) on an INI file it writes, and reads back the leases
// the server records in that same file.
class OpenDhcpBackend : public DhcpBackend {
public:
    // Six pairs of hex digits joined by "-", either case, nothing else.
    static const QRegularExpression MAC_RE;

    // Creates `runtime_dir` (with its ancestors); starts nothing.
    OpenDhcpBackend(QString exe_path, QString runtime_dir);
    // Stops a running server: a QProcess must never be destroyed while its child runs.
    ~OpenDhcpBackend() override;
    OpenDhcpBackend(const OpenDhcpBackend&) = delete;
    OpenDhcpBackend& operator=(const OpenDhcpBackend&) = delete;

    // Rewrites the INI file, then starts the server hidden unless the one this object started
    // still runs. The server ends with the program, however the program ends; on Linux call this
    // from a thread that lives as long as the program (see ChildLifetimeBond). Throws Error when
    // the executable is missing (before writing anything), when the file cannot be written or
    // when the server cannot be started or bound to the program (then it is stopped again).
    void start(const DhcpConfig& config) override;
    // Terminates a running server (killed when it has not ended after 4 s) and forgets the
    // handle; a server that already ended is only forgotten.
    void stop() override;
    bool is_running() const override;
    // The recorded leases (leases_from_ini_text); nothing when the file does not exist. Throws
    // Error when the file exists but cannot be opened.
    LeaseReader lease_reader() const override;

    QString display_name() const override { return QStringLiteral("Open DHCP Server"); }
    QString config_path() const override { return ini_path_; }
    // The server records its leases in its INI file.
    QString lease_path() const override { return ini_path_; }
    const QString& exe_path() const { return exe_path_; }
    const QString& runtime_dir() const { return runtime_dir_; }
    const QString& ini_path() const { return ini_path_; }
    // The started server, or null when none.
    const QProcess* process() const override { return process_.get(); }

private:
    void launch();

    QString exe_path_;
    QString runtime_dir_;
    QString ini_path_;
    ChildLifetimeBond lifetime_; // outlives process_: closing it ends a server still running
    std::unique_ptr<QProcess> process_;
};

} // namespace korvane
