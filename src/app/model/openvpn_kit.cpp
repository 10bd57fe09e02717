/*
 * Works out the names, openssl command lines, configuration templates and status texts of an
 * OpenVPN key set as plain data, leaving the running and writing to the caller. Typed names are
 * first reduced to file-name characters, and the cleaned client name then ties together the keys,
 * certificate, template and bundle. QuickPkiRun walks the command plan: the caller runs current(),
 * reports succeeded() or failed(), and repeats until current() is null. The plan's order matters,
 * since later steps read the files earlier ones create.
 */
#include "model/openvpn_kit.h"

#include "model/file_names.h"

#include <QDir>
#include <algorithm>

namespace korvane {

namespace {

// Explicit ASCII ranges, because a general letter test would let accented letters through. Each
// accepted character is therefore one byte in UTF-8.
bool is_name_char(QChar ch) {
    const char16_t c = ch.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'.' || c == u'_' || c == u'-';
}

bool is_edge_char(QChar ch) {
    return ch == u'.' || ch == u'_' || ch == u'-';
}

// Windows opens the device instead of a file named "nul" or "com1.lab", whatever follows the dot.
QString mend_device_name(QString name) {
    // The underscore goes before the first dot, since the part up to there is what names the
    // device: "nul" becomes "nul_" and "com1.lab" becomes "com1_.lab".
    const qsizetype dot = name.indexOf(u'.');
    if (is_windows_device_name(dot < 0 ? name : name.left(dot))) {
        name.insert(dot < 0 ? name.size() : dot, u'_');
    }
    return name;
}

// The last line gets its break too, so a written file ends with one.
QString lines_with(const QStringList& lines, QStringView line_break) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += line_break;
    }
    return text;
}

// The serverAuth usage is what "remote-cert-tls server" in the client template checks; without it
// clients would refuse the server.
const QByteArray SERVER_EXTENSIONS = QByteArrayLiteral("basicConstraints=CA:FALSE\n"
                                                       "keyUsage=digitalSignature,keyEncipherment\n"
                                                       "extendedKeyUsage=serverAuth\n");
// Has clientAuth alone, so a client's certificate cannot pass for the server's under that same
// check.
const QByteArray CLIENT_EXTENSIONS = QByteArrayLiteral("basicConstraints=CA:FALSE\n"
                                                       "keyUsage=digitalSignature\n"
                                                       "extendedKeyUsage=clientAuth\n");

// No cipher option is given, so the key is written without a passphrase and no later step stops to
// ask for one. The file is listed both as a product and as a private key, which lets the runner
// tell it from public output.
PkiStep new_key_step(const QString& key_file) {
    PkiStep step;
    step.args = QStringList{QStringLiteral("genrsa"), QStringLiteral("-out"), key_file,
                            QStringLiteral("2048")};
    step.creates = QStringList{key_file};
    step.private_key = key_file;
    return step;
}

// `cn` must already be a cleaned name: a slash in it would start another subject field after
// "/CN=".
PkiStep request_step(const QString& key_file, const QString& cn, const QString& csr_file) {
    PkiStep step;
    step.args = QStringList{
        QStringLiteral("req"),   QStringLiteral("-new"),      QStringLiteral("-key"), key_file,
        QStringLiteral("-subj"), QStringLiteral("/CN=") + cn, QStringLiteral("-out"), csr_file};
    step.creates = QStringList{csr_file};
    return step;
}

// Signing with the CA; the extension file gives the certificate its key usages.
PkiStep signing_step(const QString& csr_file, const QString& cert_file, bool create_serial,
                     const QString& extensions_file, const QByteArray& extensions) {
    PkiStep step;
    step.args = QStringList{
        QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),    csr_file,
        QStringLiteral("-CA"),  CA_CERT_FILE,           QStringLiteral("-CAkey"), CA_KEY_FILE};
    // Lets openssl create the CA's serial number file, which then counts as a product of this
    // step. The plan asks for it at the first signing, and the second uses the file that is there.
    if (create_serial) {
        step.args << QStringLiteral("-CAcreateserial");
    }
    step.args << QStringLiteral("-out") << cert_file << QStringLiteral("-days")
              << QStringLiteral("825") << QStringLiteral("-sha256") << QStringLiteral("-extfile")
              << extensions_file;
    step.creates = QStringList{cert_file};
    if (create_serial) {
        step.creates << CA_SERIAL_FILE;
    }
    // The runner has to write this file before the command starts, because -extfile reads it.
    step.input = PkiInputFile{extensions_file, extensions};
    return step;
}

// "server.conf.example" has the stems "server" and "server.conf".
QStringList kit_file_stems() {
    QStringList stems;
    for (const QString& file : kit_own_files()) {
        // Takes the part before each dot, not just the last one, since a client may be named after
        // any of them. A name without a dot adds no stem.
        for (qsizetype dot = file.indexOf(u'.'); dot > 0; dot = file.indexOf(u'.', dot + 1)) {
            stems << file.left(dot);
        }
    }
    stems.removeDuplicates();
    return stems;
}

// The safe name within `max_bytes`; one byte is kept for the "_" of a device name.
QString safe_name_within(const QString& text, const QString& fallback, qsizetype max_bytes) {
    QString name;
    bool in_run = false;
    // Each run of other characters becomes one underscore: "Lab gép  1!" turns into "Lab_g_p_1_",
    // and the trimming below leaves "Lab_g_p_1". Underscores that were typed are kept as they are.
    for (const QChar ch : text.trimmed()) {
        if (is_name_char(ch)) {
            name += ch;
            in_run = false;
        } else if (!in_run) {
            name += u'_';
            in_run = true;
        }
    }
    qsizetype begin = 0;
    while (begin < name.size() && is_edge_char(name.at(begin))) {
        ++begin;
    }
    // Leading marks go before the cut, so they use up none of the limit. Trailing ones go after
    // it, since the cut itself can leave a dot or dash at the end.
    name = utf8_prefix(name.mid(begin), max_bytes - 1);
    qsizetype end = name.size();
    while (end > 0 && is_edge_char(name.at(end - 1))) {
        --end;
    }
    name.truncate(end);
    return mend_device_name(name.isEmpty() ? fallback : name);
}

} // namespace

QString ovpn_safe_name(const QString& text, const QString& fallback) {
    return safe_name_within(text, fallback, FILE_NAME_MAX_BYTES);
}

// Leaves room for "_client_bundle.zip", at 18 bytes the longest ending a client's file gets, so
// that every file made from this name keeps within the limit.
QString ovpn_client_name(const QString& client_cn_text) {
    return safe_name_within(client_cn_text, OVPN_DEFAULT_CLIENT_CN,
                            FILE_NAME_MAX_BYTES - client_bundle_file(QString()).size());
}

// A cleaned name holds no slash and does not begin with a dot, so typed text such as "../x" gives
// one folder directly under the root.
QString ovpn_profile_dir(const QString& keygen_root, const QString& profile_text) {
    return QDir::cleanPath(keygen_root + u'/' + ovpn_safe_name(profile_text, OVPN_DEFAULT_PROFILE));
}

// The files whose names do not depend on the client. client_name_refusal protects just these, so a
// new fixed file of the kit has to be added here as well.
const QStringList& kit_own_files() {
    static const QStringList files{
        CA_KEY_FILE,     CA_CERT_FILE,       CA_SERIAL_FILE,         SERVER_KEY_FILE,
        SERVER_CSR_FILE, SERVER_CERT_FILE,   SERVER_EXTENSIONS_FILE, CLIENT_EXTENSIONS_FILE,
        DH_PARAMS_FILE,  TLS_CRYPT_KEY_FILE, SERVER_TEMPLATE_FILE,
    };
    return files;
}

std::optional<QString> client_name_refusal(const QString& client_cn_text) {
    const QString client = ovpn_client_name(client_cn_text);
    const QStringList stems = kit_file_stems();
    // Tests the cleaned name, not the typed one: "server?" becomes "server" and is refused. Case
    // is ignored because Windows treats Server.key and server.key as one file.
    if (!stems.contains(client, Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    return QStringLiteral("A kliens neve (Client CN) nem lehet „%1”: ezen a néven a kulcskészlet "
                          "saját fájljai vannak (%2), a kliens kulcsa, tanúsítványa és csomagja "
                          "felülírná őket. Adj meg más kliens nevet.")
        .arg(client, stems.join(QStringLiteral(", ")));
}

QString client_template_file(const QString& client) {
    return client + QStringLiteral(".ovpn.example");
}

// ovpn_client_name calls this with an empty name to measure the ending, so the result must stay
// the name plus a fixed ASCII ending.
QString client_bundle_file(const QString& client) {
    return client + QStringLiteral("_client_bundle.zip");
}

// OpenVPN 2.6 refuses a server without a "dh" line; "dh none" uses elliptic-curve key exchange.
QString server_conf_template(QStringView line_break) {
    // Port, protocol, device type and the tls-crypt choice must match client_ovpn_template, or the
    // two ends will not connect. The commented tls-auth line has direction 0 here and 1 there, as
    // the ends need opposite values; tls-crypt takes none.
    return lines_with(
        {
            QStringLiteral("# Korvane - OpenVPN szerver minta (LAB)"),
            QStringLiteral("port 1194"),
            QStringLiteral("proto udp"),
            QStringLiteral("dev tun"),
            QStringLiteral("server 10.8.0.0 255.255.255.0"),
            QStringLiteral("keepalive 10 120"),
            QStringLiteral("persist-key"),
            QStringLiteral("persist-tun"),
            QStringLiteral("verb 3"),
            QString(),
            QStringLiteral("ca ca.crt"),
            QStringLiteral("cert server.crt"),
            QStringLiteral("key server.key"),
            QStringLiteral("dh none"),
            QStringLiteral("# Régebbi OpenVPN esetén szükséges lehet:"),
            QStringLiteral("# dh dh.pem"),
            QStringLiteral("# tls-auth tls-crypt.key 0"),
            QStringLiteral("# Újabb OpenVPN esetén:"),
            QStringLiteral("tls-crypt tls-crypt.key"),
        },
        line_break);
}

QString client_ovpn_template(const QString& client, QStringView line_break) {
    // <SERVER_IP> is left for the user to fill in, as the bundle's README says. `client` must be
    // the name quick_pki_plan used, since the cert and key lines point to those files.
    return lines_with(
        {
            QStringLiteral("# Korvane - OpenVPN kliens minta (LAB)"),
            QStringLiteral("client"),
            QStringLiteral("dev tun"),
            QStringLiteral("proto udp"),
            QStringLiteral("remote <SERVER_IP> 1194"),
            QStringLiteral("resolv-retry infinite"),
            QStringLiteral("nobind"),
            QStringLiteral("persist-key"),
            QStringLiteral("persist-tun"),
            QStringLiteral("verb 3"),
            QStringLiteral("remote-cert-tls server"),
            QString(),
            QStringLiteral("ca ca.crt"),
            QStringLiteral("cert ") + client + QStringLiteral(".crt"),
            QStringLiteral("key ") + client + QStringLiteral(".key"),
            QStringLiteral("# Régebbi OpenVPN:"),
            QStringLiteral("# tls-auth tls-crypt.key 1"),
            QStringLiteral("# Újabb OpenVPN:"),
            QStringLiteral("tls-crypt tls-crypt.key"),
        },
        line_break);
}

// Trimming drops the joining line break when either stream is empty. With both empty the result is
// empty, which add_command takes as nothing to log.
QString ovpn_capture_text(const QString& out, const QString& err) {
    return QString(out + u'\n' + err).trimmed();
}

QString ovpn_run_failure_text(int exit_code, const QStringList& command, const QString& output) {
    // One arg call with all three values fills the places in a single pass, so a "%1" inside the
    // command or its output stays as it is.
    return QStringLiteral("Hiba (%1): %2\n\n%3")
        .arg(QString::number(exit_code), command.join(u' '), output);
}

std::vector<PkiStep> quick_pki_plan(const QString& server_cn_text, const QString& client_cn_text) {
    const QString server_cn = ovpn_safe_name(server_cn_text, OVPN_DEFAULT_SERVER_CN);
    // The same cleaned name serves as the certificate's CN and as the stem of the client's files.
    const QString client = ovpn_client_name(client_cn_text);
    const QString client_key = client + QStringLiteral(".key");
    const QString client_csr = client + QStringLiteral(".csr");

    // Self-signed, and valid for 3650 days against the 825 of the certificates it signs, so the CA
    // outlives them.
    PkiStep ca_cert;
    ca_cert.args = QStringList{QStringLiteral("req"),
                               QStringLiteral("-x509"),
                               QStringLiteral("-new"),
                               QStringLiteral("-nodes"),
                               QStringLiteral("-key"),
                               CA_KEY_FILE,
                               QStringLiteral("-sha256"),
                               QStringLiteral("-days"),
                               QStringLiteral("3650"),
                               QStringLiteral("-subj"),
                               QStringLiteral("/CN=Korvane-CA"),
                               QStringLiteral("-out"),
                               CA_CERT_FILE};
    ca_cert.creates = QStringList{CA_CERT_FILE};

    PkiStep dh;
    dh.args = QStringList{QStringLiteral("dhparam"), QStringLiteral("-out"), DH_PARAMS_FILE,
                          QStringLiteral("2048")};
    // Finding a 2048-bit prime can take long, hence a time limit of its own. The step is optional
    // because the server template says "dh none" and mentions dh.pem only in a comment.
    dh.timeout_s = PKI_DH_TIMEOUT_S;
    dh.creates = QStringList{DH_PARAMS_FILE};
    dh.optional = true;

    // Each key comes before its request, each request before its signing, and the CA before both
    // signings. DH stands last, so when it fails everything the templates need already exists.
    return {
        new_key_step(CA_KEY_FILE),
        ca_cert,
        new_key_step(SERVER_KEY_FILE),
        request_step(SERVER_KEY_FILE, server_cn, SERVER_CSR_FILE),
        signing_step(SERVER_CSR_FILE, SERVER_CERT_FILE, true, SERVER_EXTENSIONS_FILE,
                     SERVER_EXTENSIONS),
        new_key_step(client_key),
        request_step(client_key, client, client_csr),
        signing_step(client_csr, client + QStringLiteral(".crt"), false, CLIENT_EXTENSIONS_FILE,
                     CLIENT_EXTENSIONS),
        dh,
    };
}

QString cut_run_output(const QString& output) {
    if (output.size() < PKI_OUTPUT_CUT) {
        return output;
    }
    return output.left(PKI_OUTPUT_CUT) + QStringLiteral("...");
}

void PkiRunLog::add_text(const QString& text) {
    // Split so that each entry is one line, which is what summary() counts.
    log_lines += text.split(u'\n');
}

// The arguments are joined with plain spaces for reading, not quoted for pasting into a shell. A
// silent command leaves just its "$ openssl" line.
void PkiRunLog::add_command(const QStringList& args, const QString& output) {
    add_text(QStringLiteral("$ openssl ") + args.join(u' '));
    if (!output.isEmpty()) {
        add_text(cut_run_output(output));
    }
}

void PkiRunLog::add_dh_failure(const QString& error) {
    add_text(QStringLiteral("DH param (dh.pem) kihagyva/hiba: ") + error);
}

QString PkiRunLog::summary() const {
    // The max keeps the start at 0 when the log is shorter than the tail. The DH step is last in
    // the plan, so its outcome falls in this part.
    const QStringList tail =
        log_lines.mid(std::max<qsizetype>(0, log_lines.size() - PKI_SUMMARY_LINES));
    return (QStringList{QStringLiteral("Gyors PKI kész."), QString()} + tail).join(u'\n');
}

QuickPkiRun::QuickPkiRun(const QString& server_cn_text, const QString& client_cn_text)
    : plan(quick_pki_plan(server_cn_text, client_cn_text)) {}

// Null means there is nothing left to run, after a full run and after a fatal failure alike; the
// return value of failed() tells them apart. The pointer refers into this object's plan and must
// not outlive it.
const PkiStep* QuickPkiRun::current() const {
    return next < plan.size() ? &plan[next] : nullptr;
}

void QuickPkiRun::succeeded(const QString& output) {
    if (const PkiStep* step = current()) {
        // Logged before the index moves on. A call after the end changes nothing.
        run_log.add_command(step->args, output);
        ++next;
    }
}

// Returns whether the run goes on. A required step's failure jumps to the end, so current() turns
// null, and its error is not logged here: the caller has to show it. An optional step is noted as
// skipped and the next one follows.
bool QuickPkiRun::failed(const QString& error) {
    const PkiStep* step = current();
    if (!step || !step->optional) {
        next = plan.size();
        return false;
    }
    run_log.add_dh_failure(error);
    ++next;
    return true;
}

QStringList tls_key_genkey_args(const QString& target_path) {
    return QStringList{QStringLiteral("--genkey"), QStringLiteral("secret"), target_path};
}

// The key goes on a single line, two hex digits per byte. Its length is not checked here; an
// OpenVPN static key is 256 bytes, which makes 512 digits.
QString static_key_text(const QByteArray& key, QStringView line_break) {
    return lines_with({QStringLiteral("-----BEGIN OpenVPN Static key V1-----"),
                       QString::fromLatin1(key.toHex()),
                       QStringLiteral("-----END OpenVPN Static key V1-----")},
                      line_break);
}

QString tls_key_cli_status(const QString& file_name) {
    return QStringLiteral("tls-crypt kulcs generálva OpenVPN CLI-vel: ") + file_name;
}

// What the client template refers to, plus the template itself. The CA's private key is not among
// them.
QStringList client_bundle_sources(const QString& client) {
    return QStringList{CA_CERT_FILE, client + QStringLiteral(".crt"),
                       client + QStringLiteral(".key"), TLS_CRYPT_KEY_FILE,
                       client_template_file(client)};
}

std::vector<BundleMember> client_bundle_members(const QString& client) {
    const QStringList sources = client_bundle_sources(client);
    std::vector<BundleMember> members;
    // The tls-crypt key counts as private too, because server and clients share it as a secret.
    const QStringList private_keys{client + QStringLiteral(".key"), TLS_CRYPT_KEY_FILE};
    for (const QString& source : sources) {
        // The template loses its ".example" ending in the archive, so "lab.ovpn.example" arrives
        // as "lab.ovpn"; the other files keep their names.
        const bool is_template = source == client_template_file(client);
        members.push_back(BundleMember{is_template ? client + QStringLiteral(".ovpn") : source,
                                       source,
                                       {},
                                       private_keys.contains(source)});
    }
    // The README has no source file: its source is empty and its bytes are given here. Members
    // read from disk are the other way round, with a source and empty content.
    members.push_back(
        BundleMember{QStringLiteral("README.txt"), QString(),
                     QStringLiteral("Korvane - OpenVPN kliens csomag (LAB)\r\n"
                                    "A .ovpn fájlban állítsd be a szerver IP címet.\r\n")
                         .toUtf8()});
    return members;
}

QString bundle_missing_text(const QStringList& missing) {
    QStringList lines{QStringLiteral("Hiányzó fájlok a kliens csomaghoz:")};
    for (const QString& file : missing) {
        lines << QStringLiteral("- ") + file;
    }
    return lines.join(u'\n');
}

QString bundle_written_status(const QString& zip_file_name) {
    return QStringLiteral("Kliens csomag elkészült: ") + zip_file_name;
}

QStringList profile_file_items(std::vector<ProfileEntry> entries) {
    if (entries.empty()) {
        return QStringList{PROFILE_EMPTY_ITEM};
    }
    // Files come before folders, each group by name ignoring case: folder "Keys" with files
    // "b.txt" and "A.txt" lists as A.txt, b.txt, Keys. The stable sort keeps names that differ
    // only in case in their incoming order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ProfileEntry& a, const ProfileEntry& b) {
                         if (a.is_dir != b.is_dir) {
                             return !a.is_dir;
                         }
                         return a.name.toLower() < b.name.toLower();
                     });
    QStringList items;
    for (const ProfileEntry& entry : entries) {
        const QString kind = entry.is_dir ? QStringLiteral("DIR")
                                          : QString::number(entry.size) + QStringLiteral(" B");
        items << entry.name + QStringLiteral("   [") + kind + u']';
    }
    return items;
}

QString profile_files_info_text(const QString& folder, const std::optional<QString>& openssl,
                                const std::optional<QString>& easyrsa,
                                const std::optional<QString>& openvpn) {
    // Only a missing path reads as not set; an empty string would be shown as it is.
    const auto shown = [](const std::optional<QString>& path) {
        return path ? *path : QStringLiteral("nincs beállítva");
    };
    return QStringList{
        QStringLiteral("Profil mappa: ") + folder,
        QStringLiteral("OpenSSL: ") + shown(openssl),
        QStringLiteral("EasyRSA: ") + shown(easyrsa),
        QStringLiteral("OpenVPN CLI: ") + shown(openvpn),
        QString(),
        QStringLiteral("Tippek:"),
        QStringLiteral(
            "- Gyors PKI (OpenSSL): CA + szerver/kliens cert + kulcs + (opcionális) dh.pem"),
        QStringLiteral("- tls-crypt kulcs: külön gombbal vagy OpenVPN CLI-vel készül"),
        QStringLiteral("- Minta fájlok: server.conf.example és <client>.ovpn.example"),
    }
        .join(u'\n');
}

} // namespace korvane
