#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace korvane {

// ---- Names and folders ----

inline const QString OVPN_DEFAULT_PROFILE = QStringLiteral("labvpn");
inline const QString OVPN_DEFAULT_SERVER_CN = QStringLiteral("server");
inline const QString OVPN_DEFAULT_CLIENT_CN = QStringLiteral("client1");

// A name usable as a file or folder name and in a certificate subject: the trimmed text with
// every run of characters other than ASCII letters, digits, ".", "_" and "-" replaced by one "_",
// leading and trailing ".", "_" and "-" removed, `fallback` when nothing is left. A Windows
// device name before the first "." (CON, NUL, COM1, …) gets a "_" there: "nul" → "nul_". A long
// name is cut (before its ends are cleaned) so that it fits a file name.
QString ovpn_safe_name(const QString& text, const QString& fallback = OVPN_DEFAULT_PROFILE);
// The client CN's safe name ("client1" when empty), cut so that the longest file named after it,
// "{client}_client_bundle.zip", fits a file name.
QString ovpn_client_name(const QString& client_cn_text);

// The profile folder for a profile field text, under the key generator's root.
QString ovpn_profile_dir(const QString& keygen_root, const QString& profile_text);

// ---- Files of one profile ----

inline const QString CA_KEY_FILE = QStringLiteral("ca.key");
inline const QString CA_CERT_FILE = QStringLiteral("ca.crt");
inline const QString CA_SERIAL_FILE = QStringLiteral("ca.srl"); // OpenSSL's, beside ca.crt
inline const QString SERVER_KEY_FILE = QStringLiteral("server.key");
inline const QString SERVER_CSR_FILE = QStringLiteral("server.csr");
inline const QString SERVER_CERT_FILE = QStringLiteral("server.crt");
inline const QString SERVER_EXTENSIONS_FILE = QStringLiteral("server-cert.ext");
inline const QString CLIENT_EXTENSIONS_FILE = QStringLiteral("client-cert.ext");
inline const QString DH_PARAMS_FILE = QStringLiteral("dh.pem");
inline const QString TLS_CRYPT_KEY_FILE = QStringLiteral("tls-crypt.key");
inline const QString SERVER_TEMPLATE_FILE = QStringLiteral("server.conf.example");

// Every file the kit writes into a profile folder under a name of its own, not the client's.
const QStringList& kit_own_files();

QString client_template_file(const QString& client); // "{client}.ovpn.example"
QString client_bundle_file(const QString& client);   // "{client}_client_bundle.zip"

// Why a client CN cannot be used, or none: its safe name equals a stem of one of the kit's own
// files ("ca", "server", "tls-crypt", "dh", "server.conf", …), in any case since Windows compares
// names so. The client's key, request, certificate and bundle would replace the kit's files.
std::optional<QString> client_name_refusal(const QString& client_cn_text);

// ---- Configuration templates ----

// Every line ends with `line_break` (the platform's text mode on disk).
QString server_conf_template(QStringView line_break);
QString client_ovpn_template(const QString& client, QStringView line_break);

// ---- Running a tool ----

// Standard output, a line break and standard error, trimmed.
QString ovpn_capture_text(const QString& out, const QString& err);
// "Hiba ({exit code}): {command}", an empty line, and the captured text.
QString ovpn_run_failure_text(int exit_code, const QStringList& command, const QString& output);

// ---- Quick PKI ----

// A file the program writes into the profile folder before a step runs.
struct PkiInputFile {
    QString name;
    QByteArray content;
};

inline constexpr int PKI_STEP_TIMEOUT_S = 240;
inline constexpr int PKI_DH_TIMEOUT_S = 1800;

// One OpenSSL run of the quick PKI, in the profile folder.
struct PkiStep {
    QStringList args; // without the program
    int timeout_s = PKI_STEP_TIMEOUT_S;
    QStringList creates;               // files the step leaves in the profile folder
    QString private_key;               // the private key it writes; empty when none
    std::optional<PkiInputFile> input; // written first (certificate extensions)
    bool optional = false;             // a failure is logged and the sequence goes on
};

// The whole quick PKI in running order: CA, server, client, then the optional Diffie-Hellman
// parameters. The CN field texts go through the safe-name rule here. Server and client
// certificates carry key usages, so a client with "remote-cert-tls server" accepts the server.
std::vector<PkiStep> quick_pki_plan(const QString& server_cn_text, const QString& client_cn_text);

// What the quick PKI reports, kept as lines so that the summary can show the last ones.
class PkiRunLog {
public:
    // "$ openssl {args}" and the command's output, cut to 1200 characters.
    void add_command(const QStringList& args, const QString& output);
    // "DH param (dh.pem) kihagyva/hiba: {error}".
    void add_dh_failure(const QString& error);
    // "Gyors PKI kész.", an empty line, and the last 80 lines.
    QString summary() const;

    const QStringList& lines() const { return log_lines; }

private:
    void add_text(const QString& text);

    QStringList log_lines;
};

// The quick PKI's OpenSSL part driven one step at a time, for a runner that reports back later:
// run current(), then report succeeded() or failed(), until current() is none.
class QuickPkiRun {
public:
    QuickPkiRun(const QString& server_cn_text, const QString& client_cn_text);

    // The step to run now; none once every step ran or a required one failed.
    const PkiStep* current() const;
    void succeeded(const QString& output);
    // Logs an optional step's failure and goes on (true); a required step's failure stops the
    // sequence (false), and the page shows the error.
    bool failed(const QString& error);

    const PkiRunLog& log() const { return run_log; }
    const std::vector<PkiStep>& steps() const { return plan; }

private:
    std::vector<PkiStep> plan;
    size_t next = 0;
    PkiRunLog run_log;
};

inline constexpr int PKI_OUTPUT_CUT = 1200;
inline constexpr int PKI_SUMMARY_LINES = 80;

// The output as the run log keeps it: its first 1200 characters and "..." when it is that long.
QString cut_run_output(const QString& output);

inline const QString PKI_NO_OPENSSL_TEXT = QStringLiteral(
    "OpenSSL nincs beállítva. Állítsd be az Eszközkönyvtárban vagy a fenti gombbal.");
// Asked (default No) before a run would replace the CA key or the tls-crypt key.
inline const QString PKI_REPLACE_CA_QUESTION = QStringLiteral(
    "Ebben a profilban már van CA kulcs (ca.key). Új CA készül, és a korábban kiadott kliens "
    "csomagok használhatatlanná válnak. Folytatod?");
inline const QString TLS_KEY_REPLACE_QUESTION = QStringLiteral(
    "Ebben a profilban már van tls-crypt kulcs (tls-crypt.key). Az új kulccal a korábban kiadott "
    "kliens csomagok nem csatlakoznak. Folytatod?");

// ---- tls-crypt key ----

inline constexpr int TLS_KEY_TIMEOUT_S = 90;
inline constexpr int STATIC_KEY_BYTES = 256;

// OpenVPN's arguments that write a new static key to `target_path`.
QStringList tls_key_genkey_args(const QString& target_path);
// An OpenVPN static key file (version 1): the begin marker, the key as one line of lower-case
// hexadecimal digits, the end marker, each line ending with `line_break`.
QString static_key_text(const QByteArray& key, QStringView line_break);

QString tls_key_cli_status(const QString& file_name);
inline const QString TLS_KEY_FALLBACK_STATUS =
    QStringLiteral("OpenVPN CLI nincs beállítva, fallback teszt kulcs készült (placeholder).");
inline const QString TEMPLATES_WRITTEN_STATUS = QStringLiteral("OpenVPN minta fájlok létrehozva.");

// ---- Client bundle ----

// The profile files a bundle needs, in the order a missing one is reported.
QStringList client_bundle_sources(const QString& client);

// One member of the bundle: a profile file or fixed bytes.
struct BundleMember {
    QString name;
    QString source_file; // in the profile folder; empty for `content`
    QByteArray content;
    bool private_key = false; // unpacked readable by its owner only
};

// The members in archive order; the client's key and the tls-crypt key are private, the README
// ends each line with CR LF.
std::vector<BundleMember> client_bundle_members(const QString& client);

// "Hiányzó fájlok a kliens csomaghoz:" and one "- {file}" line per missing file.
QString bundle_missing_text(const QStringList& missing);
QString bundle_written_status(const QString& zip_file_name);

// ---- File list ----

struct ProfileEntry {
    QString name;
    bool is_dir = false;
    qint64 size = 0;
};

inline const QString PROFILE_EMPTY_ITEM =
    QStringLiteral("— Még nincs generált fájl ebben a profilban —");

// "{name}   [{size} B]" / "{name}   [DIR]": files before folders, each by lower-cased name; the
// single empty item when there is nothing.
QStringList profile_file_items(std::vector<ProfileEntry> entries);

// The log box text of a file list refresh that is not silent; an absent path shows
// "nincs beállítva".
QString profile_files_info_text(const QString& folder, const std::optional<QString>& openssl,
                                const std::optional<QString>& easyrsa,
                                const std::optional<QString>& openvpn);

} // namespace korvane
