/*
 * Pins the texts, file names and OpenSSL argument lists that the OpenVPN kit model produces, with
 * no window and no started program. A typed client name passes through the safe-name rule, and its
 * result comes back in the plan's arguments, the created files, the template and the bundle
 * members. QuickPkiRun walks the same nine steps that the plan tests spell out, and PkiRunLog
 * turns them into the summary, so changing an argument list also breaks the log expectations.
 * Every test builds its own objects, and the slots share no state.
 */
#include "model/openvpn_kit.h"

#include <QTest>

using namespace korvane;

namespace {

// Holds 19 lines, the blank one included, and each ends with a break; the CRLF test counts on that
// number. The accented letters are compared as UTF-8 bytes, so this source has to stay UTF-8.
const char* const SERVER_TEMPLATE = "# Korvane - OpenVPN szerver minta (LAB)\n"
                                    "port 1194\n"
                                    "proto udp\n"
                                    "dev tun\n"
                                    "server 10.8.0.0 255.255.255.0\n"
                                    "keepalive 10 120\n"
                                    "persist-key\n"
                                    "persist-tun\n"
                                    "verb 3\n"
                                    "\n"
                                    "ca ca.crt\n"
                                    "cert server.crt\n"
                                    "key server.key\n"
                                    "dh none\n"
                                    "# Régebbi OpenVPN esetén szükséges lehet:\n"
                                    "# dh dh.pem\n"
                                    "# tls-auth tls-crypt.key 0\n"
                                    "# Újabb OpenVPN esetén:\n"
                                    "tls-crypt tls-crypt.key\n";

// Also 19 lines. The certificate and key names carry the client name after the safe-name rule,
// while <SERVER_IP> stays in the text for the user to fill in. The commented tls-auth line ends in
// 1 where the server's ends in 0, because the two sides need opposite key directions.
const char* const CLIENT_TEMPLATE = "# Korvane - OpenVPN kliens minta (LAB)\n"
                                    "client\n"
                                    "dev tun\n"
                                    "proto udp\n"
                                    "remote <SERVER_IP> 1194\n"
                                    "resolv-retry infinite\n"
                                    "nobind\n"
                                    "persist-key\n"
                                    "persist-tun\n"
                                    "verb 3\n"
                                    "remote-cert-tls server\n"
                                    "\n"
                                    "ca ca.crt\n"
                                    "cert Teszt_Eszk_z.crt\n"
                                    "key Teszt_Eszk_z.key\n"
                                    "# Régebbi OpenVPN:\n"
                                    "# tls-auth tls-crypt.key 1\n"
                                    "# Újabb OpenVPN:\n"
                                    "tls-crypt tls-crypt.key\n";

// Splits at every single blank and keeps empty parts, so a doubled blank would yield an empty
// argument. An argument that itself contains a blank can't be written this way.
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(u' ');
}

// at() throws on an index past the end, and a negative index becomes a huge size_t and throws too,
// so a plan that is too short gives an exception instead of a stray read. The returned reference
// lives only as long as the plan.
const PkiStep& step_at(const std::vector<PkiStep>& plan, qsizetype index) {
    return plan.at(static_cast<size_t>(index));
}

} // namespace

// QTest runs the private slots as tests and pairs a slot with its _data table by name. A plain
// helper therefore belongs in the anonymous namespace above, or it would run as a test of its own.
class TestOpenVpnKit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Together the rows fix an order of work: runs of other characters become one underscore, then
    // dots, hyphens and underscores are stripped from both ends, then an empty rest gives way to
    // the fallback, and last a Windows device name gets an underscore.
    void safe_name_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        const QString profile = OVPN_DEFAULT_PROFILE;
        // The blank and both slashes turn into underscores while the two dots stay. With no
        // separator left, the result is one folder name and can't climb to a parent folder.
        QTest::newRow("path parts")
            << QStringLiteral("my vpn/../x") << profile << QStringLiteral("my_vpn_.._x");
        // Three blanks become a single underscore, which the edge stripping removes; the empty
        // rest selects the fallback. Dots pass the replacing step but fall to the same stripping.
        QTest::newRow("only spaces") << QStringLiteral("   ") << profile << profile;
        QTest::newRow("only dots") << QStringLiteral("...") << profile << profile;
        QTest::newRow("empty") << QString() << OVPN_DEFAULT_CLIENT_CN << OVPN_DEFAULT_CLIENT_CN;
        QTest::newRow("accented") << QStringLiteral("Teszt Eszköz") << OVPN_DEFAULT_CLIENT_CN
                                  << QStringLiteral("Teszt_Eszk_z");
        // Two blanks, the division sign and another blank are four characters in a row, yet they
        // give one underscore.
        QTest::newRow("run of others is one underscore")
            << QStringLiteral("a  ÷ b") << profile << QStringLiteral("a_b");
        // After replacing, the text is "_-_.lab-1_.x._-_"; stripping stops at the first letter or
        // digit from either side, so the "_." inside survives.
        QTest::newRow("edges stripped, inner kept")
            << QStringLiteral("  -_.lab-1_.x._-  ") << profile << QStringLiteral("lab-1_.x");
        // Replacing gives "_etc_passwd" first. Stripping before replacing would miss that leading
        // underscore.
        QTest::newRow("leading others stripped after replacing")
            << QStringLiteral("/etc/passwd") << profile << QStringLiteral("etc_passwd");
        // A QString holds this character as two surrogates, so a replacement made per unit without
        // joining runs would leave two underscores.
        QTest::newRow("emoji (two UTF-16 units) is one run")
            << QStringLiteral("vpn\U0001F512kit") << profile << QStringLiteral("vpn_kit");
        QTest::newRow("device name alone")
            << QStringLiteral("nul") << profile << QStringLiteral("nul_");
        // The underscore goes in before the first dot, not at the end of the name: Windows looks
        // at the part before the dot, and "com1.lab_" would still mean the device.
        QTest::newRow("device name before dot")
            << QStringLiteral("com1.lab") << profile << QStringLiteral("com1_.lab");
        QTest::newRow("device name any case")
            << QStringLiteral("Con") << profile << QStringLiteral("Con_");
        QTest::newRow("device name, several dots")
            << QStringLiteral("LPT9.a.b") << profile << QStringLiteral("LPT9_.a.b");
        // Shows why the device check comes last: stripping first reduces the text to "aux", and an
        // underscore added before the stripping would be removed again.
        QTest::newRow("aux after stripping")
            << QStringLiteral(" -aux- ") << profile << QStringLiteral("aux_");
        QTest::newRow("prn") << QStringLiteral("prn") << profile << QStringLiteral("prn_");
        // Only a single digit from 1 to 9 makes com a device here, so neither com0 nor com10 is
        // changed.
        QTest::newRow("com0 is no device")
            << QStringLiteral("com0") << profile << QStringLiteral("com0");
        QTest::newRow("com10 is no device")
            << QStringLiteral("com10") << profile << QStringLiteral("com10");
        // The part before the first dot has to match a device name as a whole. Here that part is
        // "lab", and in the next row "console" merely begins with one.
        QTest::newRow("device name later is fine")
            << QStringLiteral("lab.nul") << profile << QStringLiteral("lab.nul");
        QTest::newRow("longer word is fine")
            << QStringLiteral("console") << profile << QStringLiteral("console");
    }

    void safe_name() {
        QFETCH(QString, text);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QCOMPARE(ovpn_safe_name(text, fallback), expected);
    }

    // The root is taken as given and only the last part goes through the safe-name rule. The text
    // " . " strips down to nothing, so the folder becomes the default profile, labvpn.
    void profile_dir_is_the_safe_name_under_the_root() {
        QCOMPARE(ovpn_profile_dir(QStringLiteral("/r/lab_data/openvpn_keygen"),
                                  QStringLiteral("my vpn/../x")),
                 QStringLiteral("/r/lab_data/openvpn_keygen/my_vpn_.._x"));
        QCOMPARE(ovpn_profile_dir(QStringLiteral("/r/keys"), QStringLiteral(" . ")),
                 QStringLiteral("/r/keys/labvpn"));
    }

    // Comparing UTF-8 bytes catches a changed accent, a missing final break or a stray blank. The
    // client name is handed over already in its safe form.
    void templates_are_byte_exact() {
        QCOMPARE(server_conf_template(u"\n").toUtf8(), QByteArray(SERVER_TEMPLATE));
        QCOMPARE(client_ovpn_template(QStringLiteral("Teszt_Eszk_z"), u"\n").toUtf8(),
                 QByteArray(CLIENT_TEMPLATE));
    }

    void templates_take_the_line_break() {
        const QString crlf = client_ovpn_template(QStringLiteral("c"), u"\r\n");
        // Equal counts for "\r\n" and for '\n' alone prove that no bare line feed is left among
        // the 19 lines.
        QCOMPARE(crlf.count(QStringLiteral("\r\n")), 19);
        QCOMPARE(crlf.count(u'\n'), 19);
        QVERIFY(crlf.endsWith(QStringLiteral("tls-crypt tls-crypt.key\r\n")));
        QCOMPARE(server_conf_template(u"\r\n").count(QStringLiteral("\r\n")), 19);
    }

    // The template ends in .example after .ovpn, which keeps it out of the client panel's list of
    // .ovpn files; the page test for the refresh relies on that.
    void file_names() {
        QCOMPARE(client_template_file(QStringLiteral("client1")),
                 QStringLiteral("client1.ovpn.example"));
        QCOMPARE(client_bundle_file(QStringLiteral("client1")),
                 QStringLiteral("client1_client_bundle.zip"));
    }

    // The joining break appears only when both outputs hold text, so a message has no empty first
    // or last line. The failure text puts exit code and full command first, then a blank line,
    // then what was captured.
    void run_failure_text() {
        QCOMPARE(ovpn_capture_text(QStringLiteral("out"), QStringLiteral("err")),
                 QStringLiteral("out\nerr"));
        QCOMPARE(ovpn_capture_text(QString(), QStringLiteral("err")), QStringLiteral("err"));
        QCOMPARE(ovpn_capture_text(QStringLiteral("out"), QString()), QStringLiteral("out"));
        QCOMPARE(
            ovpn_run_failure_text(2, {QStringLiteral("/usr/bin/openssl"), QStringLiteral("genrsa")},
                                  QStringLiteral("bad\nworse")),
            QStringLiteral("Hiba (2): /usr/bin/openssl genrsa\n\nbad\nworse"));
    }

    void pki_plan_keeps_the_argument_lists() {
        // The server name ends up only in the certificate subject, as my_server, while its files
        // stay server.key, server.csr and server.crt. The client's safe name is used for both the
        // subject and the files.
        const std::vector<PkiStep> plan =
            quick_pki_plan(QStringLiteral(" my server "), QStringLiteral("Teszt Eszköz"));
        QCOMPARE(plan.size(), size_t(9));
        // The lists leave out the program itself, which is put in front when a step runs. Order
        // matters: the CA pair comes before both signings, and only the server signing carries
        // -CAcreateserial, which leaves the ca.srl that the client signing after it can use.
        const QStringList expected[] = {
            words("genrsa -out ca.key 2048"),
            words("req -x509 -new -nodes -key ca.key -sha256 -days 3650 -subj /CN=Korvane-CA "
                  "-out ca.crt"),
            words("genrsa -out server.key 2048"),
            words("req -new -key server.key -subj /CN=my_server -out server.csr"),
            words("x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out "
                  "server.crt -days 825 -sha256 -extfile server-cert.ext"),
            words("genrsa -out Teszt_Eszk_z.key 2048"),
            words("req -new -key Teszt_Eszk_z.key -subj /CN=Teszt_Eszk_z -out Teszt_Eszk_z.csr"),
            words("x509 -req -in Teszt_Eszk_z.csr -CA ca.crt -CAkey ca.key -out "
                  "Teszt_Eszk_z.crt -days 825 -sha256 -extfile client-cert.ext"),
            words("dhparam -out dh.pem 2048"),
        };
        // Index 8 is the DH step. It gets 1800 seconds instead of 240 because searching for DH
        // primes can take long, and it is the one step whose failure does not end the run.
        for (qsizetype i = 0; i < 9; ++i) {
            QCOMPARE(step_at(plan, i).args, expected[i]);
            QCOMPARE(step_at(plan, i).timeout_s, i == 8 ? 1800 : 240);
            QCOMPARE(step_at(plan, i).optional, i == 8);
        }
    }

    void pki_plan_names_keys_outputs_and_extensions() {
        // Empty names select the defaults, which is why client1 and /CN=server turn up below.
        const std::vector<PkiStep> plan = quick_pki_plan(QString(), QString());
        QStringList private_keys;
        QStringList created;
        for (const PkiStep& step : plan) {
            if (!step.private_key.isEmpty()) {
                private_keys << step.private_key;
                // A private key has to be among the files its own step creates, so that a caller
                // handling keys after a step finds the file there.
                QVERIFY(step.creates.contains(step.private_key));
            }
            created += step.creates;
        }
        QCOMPARE(private_keys, (QStringList{QStringLiteral("ca.key"), QStringLiteral("server.key"),
                                            QStringLiteral("client1.key")}));
        // ca.srl is counted as output of the server signing, between server.crt and the client's
        // key, although no argument names it.
        QCOMPARE(created, words("ca.key ca.crt server.key server.csr server.crt ca.srl client1.key "
                                "client1.csr client1.crt dh.pem"));
        QCOMPARE(step_at(plan, 3).args.at(5), QStringLiteral("/CN=server"));

        // Both signing steps bring an extension file of their own. The check for presence must
        // come before the arrows, since reading an empty optional is undefined; a failed QVERIFY
        // leaves the slot here.
        const auto& server_ext = step_at(plan, 4).input;
        const auto& client_ext = step_at(plan, 7).input;
        QVERIFY(server_ext && client_ext);
        QCOMPARE(server_ext->name, QStringLiteral("server-cert.ext"));
        // The client template's "remote-cert-tls server" accepts a peer only with the serverAuth
        // usage, so dropping that line would make clients refuse the server. CA:FALSE keeps either
        // certificate from signing others.
        QCOMPARE(server_ext->content, QByteArray("basicConstraints=CA:FALSE\n"
                                                 "keyUsage=digitalSignature,keyEncipherment\n"
                                                 "extendedKeyUsage=serverAuth\n"));
        QCOMPARE(client_ext->name, QStringLiteral("client-cert.ext"));
        QCOMPARE(client_ext->content, QByteArray("basicConstraints=CA:FALSE\n"
                                                 "keyUsage=digitalSignature\n"
                                                 "extendedKeyUsage=clientAuth\n"));
        for (qsizetype i : {0, 1, 2, 3, 5, 6, 8}) {
            QVERIFY(!step_at(plan, i).input);
        }
    }

    // The refusal rests on this list: every file of the plan and the templates that does not
    // carry the client's name must be on it.
    void kit_own_files_are_every_file_not_named_for_the_client() {
        // The name must not be the beginning of a kit file's name, because the filter below uses
        // startsWith. With "c" as client, ca.key and client-cert.ext would be taken for client
        // files and drop out of the comparison.
        const QString client = QStringLiteral("c1");
        QStringList written{SERVER_TEMPLATE_FILE, client_template_file(client),
                            client_bundle_file(client)};
        for (const PkiStep& step : quick_pki_plan(QStringLiteral("srv"), client)) {
            written += step.creates;
            if (step.input) {
                written << step.input->name;
            }
        }
        // Added by hand because the tls-crypt key is made outside the plan, so no step lists it.
        written << TLS_CRYPT_KEY_FILE;
        QStringList own;
        for (const QString& file : written) {
            if (!file.startsWith(client)) {
                own << file;
            }
        }
        own.removeDuplicates();
        own.sort();
        // The listed names are sorted but not freed of duplicates, so an entry written twice in
        // kit_own_files() fails the comparison.
        QStringList listed = kit_own_files();
        listed.sort();
        QCOMPARE(own, listed);
    }

    void client_names_of_the_kit_are_refused_data() {
        // The refused names are the kit's file names without their last ending: ca.key gives "ca"
        // and server.conf.example gives "server.conf". Case is ignored in the match, but the
        // message shows the name as typed after the safe-name rule.
        QTest::addColumn<QString>("client_cn");
        QTest::addColumn<QString>("refused"); // the safe name named in the refusal; empty: usable
        QTest::newRow("server") << QStringLiteral("server") << QStringLiteral("server");
        QTest::newRow("ca") << QStringLiteral("ca") << QStringLiteral("ca");
        QTest::newRow("tls-crypt") << QStringLiteral("tls-crypt") << QStringLiteral("tls-crypt");
        QTest::newRow("dh") << QStringLiteral("dh") << QStringLiteral("dh");
        QTest::newRow("upper case") << QStringLiteral("SERVER") << QStringLiteral("SERVER");
        QTest::newRow("mixed case") << QStringLiteral("Ca") << QStringLiteral("Ca");
        // The text strips down to "TLS-Crypt" before it is compared, so blanks and punctuation
        // around a name don't get it past the refusal.
        QTest::newRow("after the safe-name rule")
            << QStringLiteral("  -TLS-Crypt. ") << QStringLiteral("TLS-Crypt");
        QTest::newRow("template") << QStringLiteral("server.conf") << QStringLiteral("server.conf");
        QTest::newRow("extension file")
            << QStringLiteral("server-cert") << QStringLiteral("server-cert");
        QTest::newRow("default") << QString() << QString();
        QTest::newRow("longer") << QStringLiteral("server2") << QString();
        // Usable because the client's own endings come after it, as in ca.crt.key, which matches
        // no kit file.
        QTest::newRow("a file name") << QStringLiteral("ca.crt") << QString();
        // The blank becomes an underscore, and "tls_crypt" is a different name from "tls-crypt".
        QTest::newRow("safe name of blanks") << QStringLiteral("tls crypt") << QString();
    }

    void client_names_of_the_kit_are_refused() {
        QFETCH(QString, client_cn);
        QFETCH(QString, refused);
        const std::optional<QString> refusal = client_name_refusal(client_cn);
        // An empty column means the name has to be accepted. The early return is needed, since
        // there is then no refusal text to read below.
        if (refused.isEmpty()) {
            QVERIFY2(!refusal, qPrintable(refusal.value_or(QString())));
            return;
        }
        QVERIFY(refusal);
        QCOMPARE(*refusal,
                 QStringLiteral("A kliens neve (Client CN) nem lehet „%1”: ezen a néven a "
                                "kulcskészlet saját fájljai vannak (ca, server, server-cert, "
                                "client-cert, dh, tls-crypt, server.conf), a kliens kulcsa, "
                                "tanúsítványa és csomagja felülírná őket. Adj meg más kliens "
                                "nevet.")
                     .arg(refused));
    }

    void quick_pki_run_goes_on_after_a_dh_failure() {
        QuickPkiRun run{QString(), QString()};
        QStringList ran;
        // current() hands out the step to run and becomes null at the end. The loop ends only
        // because succeeded() and failed() each move the run on.
        while (const PkiStep* step = run.current()) {
            ran << step->args.first();
            if (step->optional) {
                // A true result means the run goes on despite the failure, which holds for the
                // optional DH step alone.
                QVERIFY(run.failed(QStringLiteral("Időtúllépés (1800 mp): openssl dhparam")));
            } else {
                run.succeeded(QString());
            }
        }
        QCOMPARE(ran, words("genrsa req genrsa req x509 genrsa req x509 dhparam"));
        const QStringList summary = run.log().summary().split(u'\n');
        QCOMPARE(summary.first(), QStringLiteral("Gyors PKI kész."));
        // Two heading lines, the title and a blank, stand before nine log lines: eight commands
        // without output and one line for the DH failure. The failed dhparam command gets no "$"
        // line of its own.
        QCOMPARE(summary.size(), 2 + 9);
        QCOMPARE(summary.at(9), QStringLiteral("$ openssl x509 -req -in client1.csr -CA ca.crt "
                                               "-CAkey ca.key -out client1.crt -days 825 "
                                               "-sha256 -extfile client-cert.ext"));
        QCOMPARE(summary.last(), QStringLiteral("DH param (dh.pem) kihagyva/hiba: Időtúllépés "
                                                "(1800 mp): openssl dhparam"));
        // A result that arrives after the last step is ignored, so the log keeps its nine lines.
        run.succeeded(QStringLiteral("late"));
        QCOMPARE(run.log().lines().size(), 9);
    }

    void quick_pki_run_stops_at_a_required_failure() {
        QuickPkiRun run{QString(), QString()};
        run.succeeded(QString());
        run.succeeded(QStringLiteral("ca made"));
        // The third step, the server key, is required: failed() returns false, current() turns
        // null, and the log keeps just the two finished commands and the one output they had.
        QVERIFY(!run.failed(QStringLiteral("Hiba (1): openssl genrsa")));
        QCOMPARE(run.current(), nullptr);
        QCOMPARE(run.log().lines(),
                 (QStringList{QStringLiteral("$ openssl genrsa -out ca.key 2048"),
                              QStringLiteral("$ openssl req -x509 -new -nodes -key ca.key -sha256 "
                                             "-days 3650 -subj /CN=Korvane-CA -out ca.crt"),
                              QStringLiteral("ca made")}));
    }

    void run_output_cut_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("dots");
        QTest::newRow("short") << 10 << 10 << false;
        QTest::newRow("one below") << 1199 << 1199 << false;
        // The limit itself already counts as cut: 1200 characters are all kept and still get the
        // three dots, while 1199 pass unchanged.
        QTest::newRow("exactly 1200") << 1200 << 1200 << true;
        QTest::newRow("longer") << 5000 << 1200 << true;
    }

    void run_output_cut() {
        QFETCH(int, length);
        QFETCH(int, kept);
        QFETCH(bool, dots);
        QString output;
        for (int i = 0; i < length; ++i) {
            // Cycling through the alphabet makes neighbouring characters differ, so a cut that
            // starts in the wrong place would show in the comparison.
            output += QChar(u'a' + i % 26);
        }
        const QString cut = cut_run_output(output);
        QCOMPARE(cut.left(kept), output.left(kept));
        QCOMPARE(cut.size(), kept + (dots ? 3 : 0));
        QCOMPARE(cut.endsWith(QStringLiteral("...")), dots);
    }

    void run_log_summary_shows_the_last_80_lines() {
        PkiRunLog log;
        log.add_command(words("genrsa -out ca.key 2048"), QString());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("$ openssl genrsa -out ca.key 2048")});
        log.add_command(words("req -new"), QStringLiteral("line 1\nline 2"));
        QCOMPARE(log.summary(), QStringLiteral("Gyors PKI kész.\n\n"
                                               "$ openssl genrsa -out ca.key 2048\n"
                                               "$ openssl req -new\nline 1\nline 2"));
        QStringList many;
        // The hundred lines come to 691 characters with their breaks, below the 1200 limit, so
        // this test sees the line limit alone.
        for (int i = 1; i <= 100; ++i) {
            many << QStringLiteral("out %1").arg(i);
        }
        log.add_command(words("dhparam"), many.join(u'\n'));
        log.add_dh_failure(QStringLiteral("Hiba (1): openssl dhparam\n\nno entropy"));
        const QStringList shown = log.summary().split(u'\n');
        QCOMPARE(shown.size(), 82);
        QCOMPARE(shown.mid(0, 2), (QStringList{QStringLiteral("Gyors PKI kész."), QString()}));
        QCOMPARE(shown.at(2), QStringLiteral("out 24"));
        QCOMPARE(shown.mid(78),
                 (QStringList{QStringLiteral("out 100"),
                              QStringLiteral("DH param (dh.pem) kihagyva/hiba: Hiba (1): "
                                             "openssl dhparam"),
                              QString(), QStringLiteral("no entropy")}));
    }

    void run_log_cuts_long_output_before_counting_lines() {
        PkiRunLog log;
        // One line of 3000 characters would pass a limit that counts lines, so each output is
        // shortened before it is split up.
        log.add_command(words("dhparam"), QString(3000, u'.'));
        QCOMPARE(log.lines().size(), 2);
        QCOMPARE(log.lines().at(1), QString(1200, u'.') + QStringLiteral("..."));
    }

    void static_key_is_one_hex_line_between_markers() {
        QByteArray key;
        // The key runs through the byte values from 0 to 255 once, so the 512 digits must begin
        // with 000102 and end with fdfeff. Values above 127 also show whether a signed char is
        // written with two digits.
        for (int i = 0; i < STATIC_KEY_BYTES; ++i) {
            key.append(static_cast<char>(i));
        }
        const QString text = static_key_text(key, u"\n");
        const QStringList lines = text.split(u'\n');
        // Three lines each end with a break, so the split yields a fourth, empty part.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("-----BEGIN OpenVPN Static key V1-----"));
        QCOMPARE(lines.at(1).size(), 512);
        QVERIFY(lines.at(1).startsWith(QStringLiteral("000102")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("fdfeff")));
        QCOMPARE(lines.at(2), QStringLiteral("-----END OpenVPN Static key V1-----"));
        QCOMPARE(lines.at(3), QString());
        QCOMPARE(static_key_text(key, u"\r\n").count(QStringLiteral("\r\n")), 3);
        QCOMPARE(tls_key_genkey_args(QStringLiteral("/p/tls-crypt.key")),
                 words("--genkey secret /p/tls-crypt.key"));
    }

    void bundle_members_in_order_with_crlf_readme() {
        // The bundle carries the CA certificate but not ca.key, so whoever receives it can check
        // certificates but not issue them.
        const std::vector<BundleMember> members = client_bundle_members(QStringLiteral("c1"));
        QStringList names;
        QStringList sources;
        QStringList private_keys;
        for (const BundleMember& member : members) {
            names << member.name;
            sources << member.source_file;
            if (member.private_key) {
                private_keys << member.name;
            }
        }
        QCOMPARE(names, words("ca.crt c1.crt c1.key tls-crypt.key c1.ovpn README.txt"));
        QCOMPARE(private_keys, words("c1.key tls-crypt.key"));
        // The template on disk is c1.ovpn.example and loses its last ending inside the archive.
        // README.txt has an empty source because its bytes come from the member's content, with
        // CRLF breaks on every platform.
        QCOMPARE(sources,
                 (words("ca.crt c1.crt c1.key tls-crypt.key c1.ovpn.example") << QString()));
        QCOMPARE(members.back().content,
                 QStringLiteral("Korvane - OpenVPN kliens csomag (LAB)\r\n"
                                "A .ovpn fájlban állítsd be a szerver IP címet.\r\n")
                     .toUtf8());
    }

    void bundle_missing_text_lists_each_file() {
        QCOMPARE(bundle_missing_text(words("ca.crt c1.crt")),
                 QStringLiteral("Hiányzó fájlok a kliens csomaghoz:\n- ca.crt\n- c1.crt"));
    }

    void file_list_items() {
        // An empty folder gives one placeholder entry instead of an empty list.
        QCOMPARE(profile_file_items({}), QStringList{PROFILE_EMPTY_ITEM});
        const QStringList items = profile_file_items({
            {QStringLiteral("sub"), true, 0},
            {QStringLiteral("server.key"), false, 1704},
            {QStringLiteral("CA.crt"), false, 1},
            {QStringLiteral("Archive"), true, 0},
            {QStringLiteral("b.txt"), false, 0},
        });
        // Files come before folders, and both groups are sorted without regard to case; a plain
        // comparison would put CA.crt before b.txt.
        QCOMPARE(items, (QStringList{
                            QStringLiteral("b.txt   [0 B]"),
                            QStringLiteral("CA.crt   [1 B]"),
                            QStringLiteral("server.key   [1704 B]"),
                            QStringLiteral("Archive   [DIR]"),
                            QStringLiteral("sub   [DIR]"),
                        }));
    }

    void file_list_info_text() {
        const QString text =
            profile_files_info_text(QStringLiteral("/k/labvpn"), QStringLiteral("/usr/bin/openssl"),
                                    std::nullopt, QStringLiteral("/usr/sbin/openvpn"));
        // Only the first six lines and the last one are pinned, so the tips between them can be
        // reworded freely. A tool without a path, here EasyRSA, is shown as not set.
        QCOMPARE(text.split(u'\n').mid(0, 6),
                 (QStringList{QStringLiteral("Profil mappa: /k/labvpn"),
                              QStringLiteral("OpenSSL: /usr/bin/openssl"),
                              QStringLiteral("EasyRSA: nincs beállítva"),
                              QStringLiteral("OpenVPN CLI: /usr/sbin/openvpn"), QString(),
                              QStringLiteral("Tippek:")}));
        QVERIFY(text.endsWith(
            QStringLiteral("- Minta fájlok: server.conf.example és <client>.ovpn.example")));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include has to follow, because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestOpenVpnKit)
#include "test_openvpn_kit.moc"
