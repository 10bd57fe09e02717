// Reads the DHCP server's lease file through OpenDhcpBackend::read_leases.
//   bench_leases generate <folder> <clients>  writes <folder>/dhcpsrv.ini with <clients> client
//                                             sections: first the reservations the program wrote
//                                             (no lease recorded), then as many leases the server
//                                             appended, their addresses interleaved
//   bench_leases generate-continued <folder> <lines>
//                                             writes one lease whose Note value continues over
//                                             <lines> indented lines (about 30 bytes each)
//   bench_leases run <folder> <rounds>        reads it <rounds> times and prints the median
//                                             milliseconds, the row count and a digest of the rows
#include "services/dhcp_backend.h"
#include "services/ini_file.h"
#include "services/json_store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korvane;

namespace {

QString client_mac(int index) {
    const quint32 bits = static_cast<quint32>(index) * 2654435761u;
    QString mac = QStringLiteral("02-4B-%1-%2-%3-%4")
                      .arg(bits >> 24, 2, 16, QChar(u'0'))
                      .arg((bits >> 16) & 0xFF, 2, 16, QChar(u'0'))
                      .arg((bits >> 8) & 0xFF, 2, 16, QChar(u'0'))
                      .arg(index & 0xFF, 2, 16, QChar(u'0'));
    // The server writes the names it adds in lower case.
    return index % 2 ? mac.toLower() : mac.toUpper();
}

QString client_ip(int index) {
    return QStringLiteral("10.%1.%2.%3")
        .arg(66 + index / 62500)
        .arg(index / 250 % 250)
        .arg(index % 250 + 1);
}

IniSection client_section(int index) {
    if (index % 2 == 0) {
        return IniSection{client_mac(index),
                          {{QStringLiteral("IPADDR"), client_ip(index)},
                           {QStringLiteral("StaticLease"), QStringLiteral("1")},
                           {QStringLiteral("HOSTNAME"), QStringLiteral("reserved-%1").arg(index)}}};
    }
    return IniSection{client_mac(index),
                      {{QStringLiteral("IPADDR"), client_ip(index)},
                       {QStringLiteral("AutoConfig"), QStringLiteral("05/29/2024 10:00:00")},
                       {QStringLiteral("LeaseEnd"), QString::number(1717000000 + index)},
                       {QStringLiteral("Hostname"), QStringLiteral("client-%1").arg(index)}}};
}

int generate(const QString& folder, int clients) {
    DhcpConfig config;
    config.bind_ip = QStringLiteral("10.66.66.1");
    config.subnet_mask = QStringLiteral("255.255.0.0");
    config.pool_start = QStringLiteral("10.66.66.100");
    config.pool_end = QStringLiteral("10.66.66.150");
    config.router = config.bind_ip;
    IniDocument document = parse_ini(dhcp_ini_text(config, u"\n"));
    for (int index = 0; index < clients; index += 2) {
        document.sections.append(client_section(index));
    }
    for (int index = 1; index < clients; index += 2) {
        document.sections.append(client_section(index));
    }
    QDir().mkpath(folder);
    write_file_atomically(QDir(folder).filePath(QStringLiteral("dhcpsrv.ini")),
                          format_ini(document, u"\n").toUtf8());
    return 0;
}

int generate_continued(const QString& folder, int lines) {
    DhcpConfig config;
    config.bind_ip = QStringLiteral("10.66.66.1");
    config.subnet_mask = QStringLiteral("255.255.255.0");
    config.pool_start = QStringLiteral("10.66.66.100");
    config.pool_end = QStringLiteral("10.66.66.150");
    QString text =
        dhcp_ini_text(config, u"\n") +
        QStringLiteral("\n[02-4B-00-00-00-01]\nIPADDR=10.66.66.100\nLeaseEnd=1717000000\n"
                       "Hostname=noted\nNote=first\n");
    const QString line = QStringLiteral("  continued line of the note\n");
    text.reserve(text.size() + lines * line.size());
    for (int i = 0; i < lines; ++i) {
        text += line;
    }
    QDir().mkpath(folder);
    write_file_atomically(QDir(folder).filePath(QStringLiteral("dhcpsrv.ini")), text.toUtf8());
    return 0;
}

// The rows one per line, fields separated by tabs: the Python peer digests the same text.
QByteArray digest(const QList<LeaseRow>& rows) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const LeaseRow& row : rows) {
        hash.addData(QStringList{row.hostname, row.ip, row.mac, row.lease_end}
                         .join(u'\t')
                         .append(u'\n')
                         .toUtf8());
    }
    return hash.result().toHex();
}

int run(const QString& folder, int rounds) {
    const OpenDhcpBackend backend(QDir(folder).filePath(QStringLiteral("dhcpsrv.exe")), folder);
    std::vector<double> reads;
    QList<LeaseRow> rows;
    for (int round = 0; round < rounds; ++round) {
        rows = {}; // the previous round's rows are freed outside the timing
        QElapsedTimer timer;
        timer.start();
        rows = backend.read_leases().rows;
        reads.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(reads.begin(), reads.end());
    std::printf("read_ms=%.3f rows=%lld digest=%s\n", reads[reads.size() / 2],
                static_cast<long long>(rows.size()), digest(rows).constData());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("generate")) {
        return generate(args[2], args[3].toInt());
    }
    if (args.size() == 4 && args[1] == QLatin1String("generate-continued")) {
        return generate_continued(args[2], args[3].toInt());
    }
    if (args.size() == 4 && args[1] == QLatin1String("run")) {
        return run(args[2], args[3].toInt());
    }
    std::fprintf(stderr,
                 "usage: bench_leases generate <folder> <clients> | generate-continued <folder> "
                 "<lines> | run <folder> <rounds>\n");
    return 2;
}
