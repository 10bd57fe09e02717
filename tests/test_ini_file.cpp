#include "base/error.h"
#include "services/ini_file.h"

#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(korvane::IniSection)

namespace {

// "[name] key=value …" per section, line breaks inside values shown as "\n".
QString describe(const IniDocument& document) {
    QStringList parts;
    for (const IniSection& section : document.sections) {
        parts.append(u'[' + section.name + u']');
        for (const auto& [key, value] : section.entries) {
            parts.append(key + u'=' + QString(value).replace(u'\n', QStringLiteral("\\n")));
        }
    }
    return parts.join(u' ');
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_reads_sections_and_entries_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("equals and colon") << u"[s]\nk=v\nk2 : v2\n"_s << u"[s] k=v k2=v2"_s;
        QTest::newRow("first separator splits")
            << u"[s]\nurl: http://h/?a=b\nx=a:b\n"_s << u"[s] url=http://h/?a=b x=a:b"_s;
        QTest::newRow("keys are case-sensitive")
            << u"[s]\nHostname=a\nHOSTNAME=b\n"_s << u"[s] Hostname=a HOSTNAME=b"_s;
        QTest::newRow("values are literal and trimmed")
            << u"[s]\nk =  %(x)s ${y} # not a comment \nempty=\n"_s
            << u"[s] k=%(x)s ${y} # not a comment empty="_s;
        QTest::newRow("full-line comments")
            << u"# top\n; top\n[s]\n  # indented\nk=v\n;k=w\n"_s << u"[s] k=v"_s;
        QTest::newRow("continuation lines") << u"[s]\nk=one\n  two\n\n\ttwo more\n\nn=1\n"_s
                                            << u"[s] k=one\\ntwo\\n\\ntwo more n=1"_s;
        QTest::newRow("comment inside a continued value")
            << u"[s]\nk=one\n  # note\n  two\n"_s << u"[s] k=one\\ntwo"_s;
        QTest::newRow("same indentation is a new entry")
            << u"[s]\n  k=v\n  n=w\n"_s << u"[s] k=v n=w"_s;
        QTest::newRow("same key in two sections")
            << u"[a]\nk=1\n[b]\nk=2\n"_s << u"[a] k=1 [b] k=2"_s;
        QTest::newRow("CR LF, byte-order mark, no final line break")
            << u"\uFEFF[s]\r\nk=v\r\n  w\r\n[t]\r\nx=1"_s << u"[s] k=v\\nw [t] x=1"_s;
        QTest::newRow("appended without a blank line")
            << u"[General]\nA=1\n\n[Settings]\nB=2\n[aa-bb-cc-dd-ee-ff]\nIPADDR=1.2.3.4\n"_s
            << u"[General] A=1 [Settings] B=2 [aa-bb-cc-dd-ee-ff] IPADDR=1.2.3.4"_s;
        QTest::newRow("empty text") << QString() << QString();
    }

    void parse_reads_sections_and_entries() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(parse_ini(text)), expected);
    }

    void parse_rejects_malformed_text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("duplicate section")
            << u"[s]\nk=1\n[s]\n"_s << u"INI hiba a(z) 3. sorban (ismétlődő szakasz): [s]"_s;
        QTest::newRow("duplicate key")
            << u"[s]\nk=1\nk: 2\n"_s << u"INI hiba a(z) 3. sorban (ismétlődő kulcs): k: 2"_s;
        QTest::newRow("stray line") << u"[s]\r\nk=1\r\ngarbage\r\n"_s
                                    << u"INI hiba a(z) 3. sorban (értelmezhetetlen sor): garbage"_s;
        QTest::newRow("indented line without an entry")
            << u"[s]\n  stray\n"_s << u"INI hiba a(z) 2. sorban (értelmezhetetlen sor):   stray"_s;
        QTest::newRow("header with trailing text")
            << u"[s] x\n"_s << u"INI hiba a(z) 1. sorban (értelmezhetetlen sor): [s] x"_s;
        QTest::newRow("entry before any header")
            << u"k=v\n[s]\n"_s << u"INI hiba a(z) 1. sorban (bejegyzés szakaszfejléc előtt): k=v"_s;
        QTest::newRow("empty key")
            << u"[s]\n = v\n"_s << u"INI hiba a(z) 2. sorban (üres kulcs):  = v"_s;
        QString large = u"[a]\n"_s;
        for (int i = 0; i < 40; ++i) {
            large += u"k%1=v\n"_s.arg(i);
        }
        QTest::newRow("duplicate key in a large section")
            << large + u"[b]\n"_s + large.sliced(4) + u"k7=w\n"_s
            << u"INI hiba a(z) 83. sorban (ismétlődő kulcs): k7=w"_s;
    }

    void parse_rejects_malformed_text() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            parse_ini(text);
            QFAIL("no error raised");
        } catch (const Error& error) {
            QCOMPARE(error.message(), message);
        }
    }

    void format_writes_sections_byte_exact_and_reads_back() {
        const IniDocument document{{IniSection{u"General"_s, {{u"A"_s, u"1"_s}}},
                                    IniSection{u"Settings"_s, {}},
                                    IniSection{u"X"_s, {{u"k"_s, u"é v"_s}, {u"n"_s, {}}}}}};
        QCOMPARE(format_ini(document, u"\n"),
                 u"[General]\nA=1\n\n[Settings]\n\n[X]\nk=é v\nn=\n"_s);
        const QString crlf = format_ini(document, u"\r\n");
        QCOMPARE(crlf, u"[General]\r\nA=1\r\n\r\n[Settings]\r\n\r\n[X]\r\nk=é v\r\nn=\r\n"_s);
        QCOMPARE(describe(parse_ini(crlf)), describe(document));
    }

    void format_refuses_line_breaks_data() {
        QTest::addColumn<IniSection>("section");
        QTest::newRow("in a value") << IniSection{u"s"_s, {{u"k"_s, u"v\n[t]"_s}}};
        QTest::newRow("in a key") << IniSection{u"s"_s, {{u"k\r"_s, u"v"_s}}};
        QTest::newRow("in a name") << IniSection{u"s]\n[t"_s, {}};
    }

    void format_refuses_line_breaks() {
        QFETCH(IniSection, section);
        QVERIFY_THROWS_EXCEPTION(Error, format_ini(IniDocument{{section}}, u"\n"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
