#include "base/error.h"
#include "services/ini_file.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using namespace korvane;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(korvane::IniSection)
Q_DECLARE_METATYPE(korvane::IniDocument)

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
        QTest::newRow("indented headers, as the server's documentation shows them")
            << u"[General]\nA=1\n  [aa-bb-cc-dd-ee-ff]\n  IPADDR=10.0.0.2\n\t[t]\nB=2\n"_s
            << u"[General] A=1 [aa-bb-cc-dd-ee-ff] IPADDR=10.0.0.2 [t] B=2"_s;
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
        QTest::newRow("indented broken header")
            << u"[s]\nk=1\n  [t\n"_s << u"INI hiba a(z) 3. sorban (értelmezhetetlen sor):   [t"_s;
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

    // A long continued value used to be rebuilt for every line: 1.2 MB took seconds.
    void continuation_lines_are_read_in_linear_time() {
        QString text = u"[s]\nk=first\n"_s;
        const QString line = u"  continued value line of thirty\n"_s;
        constexpr int lines = 40000;
        text.reserve(text.size() + lines * line.size());
        for (int i = 0; i < lines; ++i) {
            text += line;
        }
        QElapsedTimer timer;
        timer.start();
        const IniDocument document = parse_ini(text);
        const qint64 elapsed = timer.elapsed();
        const QString value = document.sections.first().entries.first().second;
        QCOMPARE(value.count(u'\n'), lines);
        QVERIFY(value.startsWith(u"first\ncontinued value line of thirty\n"_s));
        QVERIFY2(elapsed < 2000, qPrintable(u"%1 ms"_s.arg(elapsed)));
    }

    // Each broken section is left out with its first fault; everything else is read.
    void lenient_reading_drops_only_faulty_sections_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("repeated key")
            << u"[a]\nk=1\n[b]\nk=1\nk=2\nj=3\n[c]\nk=3\n"_s << u"[a] k=1 [c] k=3"_s
            << QStringList{u"b|INI hiba a(z) 5. sorban (ismétlődő kulcs): k=2"_s};
        QTest::newRow("unparsable line, twice in one section")
            << u"[a]\nhalf\nk=1\nmore half\n[b]\nk=2\n"_s << u"[b] k=2"_s
            << QStringList{u"a|INI hiba a(z) 2. sorban (értelmezhetetlen sor): half"_s};
        QTest::newRow("repeated section keeps the first")
            << u"[a]\nk=1\n[a]\nk=2\n[b]\nk=3\n"_s << u"[a] k=1 [b] k=3"_s
            << QStringList{u"a|INI hiba a(z) 3. sorban (ismétlődő szakasz): [a]"_s};
        QTest::newRow("lines before the first header")
            << u"k=1\nj=2\n[a]\nk=1\n"_s << u"[a] k=1"_s
            << QStringList{u"|INI hiba a(z) 1. sorban (bejegyzés szakaszfejléc előtt): k=1"_s};
        QTest::newRow("broken header starts a section that is left out")
            << u"[a]\nk=1\n[b x\nk=2\n[c]\nk=3\n"_s << u"[a] k=1 [c] k=3"_s
            << QStringList{u"[b x|INI hiba a(z) 3. sorban (értelmezhetetlen sor): [b x"_s};
        QTest::newRow("half-written last section")
            << u"[a]\nk=1\n[b]\nIPAD"_s << u"[a] k=1"_s
            << QStringList{u"b|INI hiba a(z) 4. sorban (értelmezhetetlen sor): IPAD"_s};
        QTest::newRow("clean file")
            << u"[a]\nk=1\n  more\n"_s << u"[a] k=1\\nmore"_s << QStringList{};
    }

    void lenient_reading_drops_only_faulty_sections() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QStringList, faults);
        const IniReading reading = read_ini_leniently(text);
        QCOMPARE(describe(reading.document), expected);
        QStringList found;
        for (const IniFault& fault : reading.faults) {
            found << fault.section + u'|' + fault.message();
        }
        QCOMPARE(found, faults);
    }

    void a_fault_stays_the_same_when_lines_move() {
        const IniFault before = read_ini_leniently(u"[a]\nk=1\n[b]\nbad\n"_s).faults.first();
        const IniFault after =
            read_ini_leniently(u"[z]\nk=1\n[a]\nk=1\n[b]\nbad\n"_s).faults.first();
        QVERIFY(before.line != after.line);
        QVERIFY(before.same_fault(after));
        QVERIFY(!before.same_fault(read_ini_leniently(u"[c]\nbad\n"_s).faults.first()));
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

    // Each of these would read back as something else, or not at all.
    void format_refuses_what_it_cannot_read_back_data() {
        QTest::addColumn<IniDocument>("document");
        const auto one = [](const QString& key, const QString& value) {
            return IniDocument{{IniSection{u"s"_s, {{key, value}}}}};
        };
        QTest::newRow("empty section name") << IniDocument{{IniSection{QString(), {}}}};
        QTest::newRow("repeated section")
            << IniDocument{{IniSection{u"s"_s, {}}, IniSection{u"s"_s, {}}}};
        QTest::newRow("repeated key")
            << IniDocument{{IniSection{u"s"_s, {{u"k"_s, u"1"_s}, {u"k"_s, u"2"_s}}}}};
        QTest::newRow("empty key") << one(QString(), u"v"_s);
        QTest::newRow("equals in a key") << one(u"a=b"_s, u"v"_s);
        QTest::newRow("colon in a key") << one(u"a:b"_s, u"v"_s);
        QTest::newRow("key starting with #") << one(u"#k"_s, u"v"_s);
        QTest::newRow("key starting with ;") << one(u";k"_s, u"v"_s);
        QTest::newRow("key [ with value ]") << one(u"["_s, u"]"_s);
        QTest::newRow("blank before a key") << one(u" k"_s, u"v"_s);
        QTest::newRow("tab after a key") << one(u"k\t"_s, u"v"_s);
        QTest::newRow("blank before a value") << one(u"k"_s, u" v"_s);
        QTest::newRow("no-break space after a value") << one(u"k"_s, u"v\u00A0"_s);
    }

    void format_refuses_what_it_cannot_read_back() {
        QFETCH(IniDocument, document);
        QVERIFY_THROWS_EXCEPTION(Error, format_ini(document, u"\n"));
    }

    // Random documents over the characters that mean something to the reader: whatever the
    // writer accepts reads back equal.
    void format_round_trips_or_refuses() {
        // Plain letters three times in four, so that many documents are also accepted.
        const QString plain = u"abé"_s;
        const QString special = u"= :#;[]\t\u00A0\n\r"_s;
        QRandomGenerator random(20240529);
        const auto random_text = [&](int max_length) {
            QString text;
            for (int i = random.bounded(max_length + 1); i > 0; --i) {
                const QString& pool = random.bounded(4) ? plain : special;
                text += pool[random.bounded(int(pool.size()))];
            }
            return text;
        };
        int written = 0;
        for (int round = 0; round < 20000; ++round) {
            IniDocument document;
            for (int s = random.bounded(4); s > 0; --s) {
                IniSection section{random_text(3), {}};
                for (int e = random.bounded(4); e > 0; --e) {
                    section.entries.append({random_text(3), random_text(5)});
                }
                document.sections.append(section);
            }
            QString text;
            try {
                text = format_ini(document, round % 2 ? u"\r\n" : u"\n");
            } catch (const Error&) {
                continue;
            }
            const bool has_entries =
                std::any_of(document.sections.begin(), document.sections.end(),
                            [](const IniSection& section) { return !section.entries.isEmpty(); });
            written += has_entries ? 1 : 0;
            IniDocument read;
            try {
                read = parse_ini(text);
            } catch (const Error& error) {
                QFAIL(qPrintable(u"written but unreadable: "_s + error.message() + u"\n"_s + text));
            }
            QVERIFY2(read == document, qPrintable(text));
        }
        // The property holds on documents with entries, not only on refusals.
        qInfo("%d documents with entries written", written);
        QVERIFY2(written > 500, qPrintable(QString::number(written)));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
