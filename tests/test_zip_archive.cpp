/*
 * Tests ZipArchive against real files in a temporary folder: what is added must read back byte for
 * byte, and failures must raise an Error that names the file. The tests centre on one rule: an
 * archive in Create mode reaches its path when close() succeeds, so a dropped or failed archive
 * leaves the earlier file untouched. Further tests cover reads with a size limit, owner-only
 * permissions and reading by an independent zip implementation. A test that reads an archive back
 * must close the writer first.
 */
#include "base/error.h"
#include "fakes/full_disk.h"
#include "fakes/test_environment.h"
#include "services/private_file.h"
#include "services/zip_archive.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace korvane;
using korvane::testing::posix_mode;
using korvane::testing::read_bytes;
using korvane::testing::TestEnvironment;
using korvane::testing::write_bytes;

namespace {

// The message of the Error that `action` throws; fails the test when it throws none.
template <typename Action> QString error_of(Action action) {
    // Only Error is caught; an exception of another type leaves this helper and is not mistaken
    // for the expected failure.
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    // Returning this text does not fail anything by itself. The caller's contains() or
    // startsWith() check does, since the text holds neither a path nor an expected prefix.
    return QStringLiteral("(no error)");
}

// Produces bytes that deflate cannot shrink noticeably. The seed is fixed, so each run gets the
// same data and a failure can be repeated.
QByteArray incompressible(int size) {
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < size; ++i) {
        // Unsigned 32-bit arithmetic wraps by definition, so the overflow is intended. The top
        // byte is taken because the low bits of such a generator repeat quickly: the lowest byte
        // has a period of at most 256.
        state = state * 1103515245u + 12345u;
        bytes.append(static_cast<char>(state >> 24));
    }
    return bytes;
}

} // namespace

class TestZipArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The members cover mixed line endings, a non-ASCII name, a name with a folder, binary data
    // and an empty member. "z-first.txt" is added first so that a sorted listing would differ from
    // the order of adding.
    void members_read_back_in_order() {
        TestEnvironment te;
        const QString path = te.path(QStringLiteral("a.zip"));
        const QByteArray big = QByteArray(100000, 'x');
        const QByteArray binary = incompressible(3000);
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.add(QStringLiteral("z-first.txt"), "line\r\nline\n");
            zip.add(QStringLiteral("ékezetes név.txt"), big);
            zip.add(QStringLiteral("sub/bin"), binary);
            zip.add(QStringLiteral("empty"), QByteArray());
            zip.close();
        }
        // The contents come to over 103000 bytes and 3000 of them hardly compress, so a size below
        // 10000 shows that the run of "x" was compressed.
        QVERIFY(QFileInfo(path).size() < 10000); // deflated
        ZipArchive zip(path, ZipArchive::Mode::Read);
        QCOMPARE(zip.names(),
                 (QStringList{QStringLiteral("z-first.txt"), QStringLiteral("ékezetes név.txt"),
                              QStringLiteral("sub/bin"), QStringLiteral("empty")}));
        QCOMPARE(zip.read(QStringLiteral("z-first.txt")), QByteArray("line\r\nline\n"));
        QCOMPARE(zip.read(QStringLiteral("ékezetes név.txt")), big);
        QCOMPARE(zip.read(QStringLiteral("sub/bin")), binary);
        QCOMPARE(zip.read(QStringLiteral("empty")), QByteArray());
        QVERIFY(error_of([&] { zip.read(QStringLiteral("nincs")); }).contains(path));
        zip.close();
        // A closed archive refuses further use with an error instead of returning an empty list.
        QVERIFY(error_of([&] { zip.names(); }).contains(QStringLiteral("le van zárva")));
    }

    void create_replaces_an_existing_file() {
        TestEnvironment te;
        const QString path = te.path(QStringLiteral("a.zip"));
        // The second round opens the path that the first one wrote. Seeing just "new.txt"
        // afterwards proves that Create starts afresh instead of adding to the old archive.
        for (const char* name : {"old.txt", "new.txt"}) {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.add(QString::fromLatin1(name), "x");
            zip.close();
        }
        QCOMPARE(ZipArchive(path, ZipArchive::Mode::Read).names(),
                 QStringList{QStringLiteral("new.txt")});
    }

    // Leaving the scope without close() discards the archive. This is checked with no file at the
    // path and then with an existing one, which must keep its content.
    void unclosed_archive_leaves_the_disk_alone() {
        TestEnvironment te;
        const QString path = te.path(QStringLiteral("a.zip"));
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.add(QStringLiteral("x"), "x");
        }
        QVERIFY(!QFileInfo::exists(path));
        write_bytes(path, "keep");
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.add(QStringLiteral("x"), "x");
        }
        QCOMPARE(read_bytes(path), QByteArray("keep"));
    }

    void failures_raise_errors_naming_the_file() {
        TestEnvironment te;
        const QString missing = te.path(QStringLiteral("nincs.zip"));
        QVERIFY(error_of([&] {
                    // The object is a temporary, because the constructor itself is expected to
                    // throw.
                    ZipArchive(missing, ZipArchive::Mode::Read);
                }).startsWith(QStringLiteral("ZIP megnyitási hiba: ") + missing));
        const QString not_zip = te.path(QStringLiteral("text.zip"));
        write_bytes(not_zip, "this is not an archive, only text that is long enough");
        QVERIFY(error_of([&] { ZipArchive(not_zip, ZipArchive::Mode::Read); }).contains(not_zip));

        // The folder vanishes before the archive is written: the error comes from close().
        const QString folder = te.path(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        const QString inside = folder + QStringLiteral("/b.zip");
        // Creating and adding must succeed while the folder still exists, so that removing it
        // afterwards leaves close() as the step that fails.
        ZipArchive zip(inside, ZipArchive::Mode::Create);
        zip.add(QStringLiteral("x"), "x");
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(
            error_of([&] { zip.close(); }).startsWith(QStringLiteral("ZIP írási hiba: ") + inside));
        QVERIFY(!QFileInfo::exists(inside));
    }

    // A full disk meets the archive's write only when it is closed: close() must say so and
    // leave the earlier archive as it was, not a short one.
    void full_disk_fails_the_close_and_keeps_the_old_file() {
        korvane::testing::FullDisk disk;
        if (!disk.ready()) {
            QSKIP(qPrintable(disk.skip_reason()));
        }
        const QString path = disk.path(QStringLiteral("backup.zip"));
        // The old file has to be written before the disk is filled, or there would be nothing to
        // preserve.
        write_bytes(path, "old");
        disk.fill();
        ZipArchive zip(path, ZipArchive::Mode::Create);
        // The data must resist compression. 64 KiB of a repeated byte would shrink to a few
        // hundred bytes at most and might still fit on the full disk.
        zip.add(QStringLiteral("big.bin"), incompressible(64 * 1024));
        QVERIFY(
            error_of([&] { zip.close(); }).startsWith(QStringLiteral("ZIP írási hiba: ") + path));
        QCOMPARE(read_bytes(path), QByteArray("old"));
    }

    // The bounded read stops at its limit whatever the member's header claims, and reads a
    // smaller member whole.
    void bounded_read_stops_at_the_limit() {
        TestEnvironment te;
        const QString path = te.path(QStringLiteral("a.zip"));
        const QByteArray bomb(5 * 1024 * 1024, '\0');
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.add(QStringLiteral("bomb"), bomb);
            zip.add(QStringLiteral("small"), "tiny");
            zip.close();
        }
        // 5 MiB of zeros pack into less than 50000 bytes, so the size of the file says little
        // about how much a member unpacks to.
        QVERIFY(QFileInfo(path).size() < 50000);
        ZipArchive zip(path, ZipArchive::Mode::Read);
        // The member holds 5242880 bytes, so the read must return exactly the limit of 100001.
        // With a limit of 6 MiB, further down, the same member comes back whole.
        QCOMPARE(zip.read_at_most(QStringLiteral("bomb"), 100001).size(), 100001);
        QCOMPARE(zip.read_at_most(QStringLiteral("small"), 100001), QByteArray("tiny"));
        QCOMPARE(zip.read_at_most(QStringLiteral("bomb"), 6 * 1024 * 1024), bomb);
        QVERIFY(error_of([&] { zip.read_at_most(QStringLiteral("nincs"), 10); }).contains(path));
    }

    void owner_only_target_keeps_the_archive_private() {
#ifdef Q_OS_WIN
        QSKIP("POSIX file modes only");
#else
        TestEnvironment te;
        const QString path = te.path(QStringLiteral("secret.zip"));
        write_bytes(path, "old");
        // Sets mode 0604, readable by others, so that the 0600 expected below has to come from
        // OwnerOnlyTarget and not from the file's earlier state.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        {
            OwnerOnlyTarget target(path);
            // The mode is checked before the archive is written, so the content does not pass
            // through a phase in which others could read it.
            QCOMPARE(posix_mode(path), 0600);
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.add(QStringLiteral("k"), "key");
            zip.close();
            // Comes after close(), once the archive is in place. Leaving the scope without it
            // counts as a failed write, as the second half of this test shows for a new file.
            target.commit();
        }
        // Checked again because writing the archive could have replaced the file and with it the
        // mode.
        QCOMPARE(posix_mode(path), 0600);
        const QString fresh = te.path(QStringLiteral("fresh.zip"));
        {
            OwnerOnlyTarget target(fresh);
            QCOMPARE(posix_mode(fresh), 0600);
        }
        QVERIFY(!QFileInfo::exists(fresh)); // never committed: the placeholder goes again
#endif
    }

    // Reads the archive with Python's zipfile, so a mistake made alike in writing and reading by
    // ZipArchive would still show up.
    void outside_readers_see_the_same_members() {
#ifdef Q_OS_WIN
        QSKIP("unzip and python3 are host programs; not run under Windows");
#else
        TestEnvironment te;
        const QString path = te.path(QStringLiteral("a.zip"));
        ZipArchive zip(path, ZipArchive::Mode::Create);
        zip.add(QStringLiteral("b.txt"), "bee\r\n");
        zip.add(QStringLiteral("a.txt"), "aa");
        zip.close();
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) {
            QSKIP("python3 not installed");
        }
        QProcess process;
        // testzip() returns None when the checksums of all members match; otherwise the assert
        // ends the script with a nonzero exit code. The contents are printed as hex so that line
        // endings survive the text output.
        process.start(python, {QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile\n"
                                              "z = zipfile.ZipFile(sys.argv[1])\n"
                                              "assert z.testzip() is None\n"
                                              "for i in z.infolist():\n"
                                              "    print(i.filename, i.compress_type, "
                                              "z.read(i).hex())\n"),
                               path});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        // Method 8 is deflate, used here even for two bytes. The hex 62 65 65 0d 0a is "bee" with
        // CR LF, and b.txt comes before a.txt because it was added first.
        QCOMPARE(process.readAllStandardOutput(), QByteArray("b.txt 8 6265650d0a\na.txt 8 6161\n"));
#endif
    }
};

QTEST_GUILESS_MAIN(TestZipArchive)
#include "test_zip_archive.moc"
