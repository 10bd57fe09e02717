// The Windows resources built into korvane.exe: the version information as the program's own
// reader sees it, the manifest and the icon sizes. Under Wine these run against the real Win32
// resource API; elsewhere they are skipped.
#include "fakes/test_environment.h"
#include "fakes/test_programs.h"
#include "services/platform.h"
#include "services/tool_manager.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace korvane;
using korvane::testing::FakeRunner;
using korvane::testing::TestEnvironment;

namespace {

// The supportedOS Id that Windows 10 and 11 share. It is compared as text, so the braces and the
// lower case count.
const QString WINDOWS_10_AND_11 = QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");

#ifdef Q_OS_WIN
// Win32 calls and the scripts get the path with backslashes, while Qt hands it out with slashes.
QString native_program() {
    return QDir::toNativeSeparators(korvane::testing::korvane_program());
}

// The version information block of a file, as GetFileVersionInfoW hands it out.
QByteArray version_block(const QString& path) {
    // On Windows wchar_t is 16 bits wide, so the UTF-16 data can be passed on directly. The
    // pointer borrows from `path` and is valid as long as that string is.
    const auto wide_path = reinterpret_cast<const wchar_t*>(path.utf16());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(wide_path, &ignored);
    QByteArray block(static_cast<qsizetype>(size), '\0');
    // A size of 0 means that the file has no version information; callers recognize that and a
    // failed read by the empty array.
    if (size == 0 || !GetFileVersionInfoW(wide_path, 0, size, block.data())) {
        return {};
    }
    return block;
}

// One string of the version information, from its first translation: what .NET's
// FileVersionInfo (and so PowerShell's VersionInfo) reads.
QString version_string(const QString& path, const QString& name) {
    // Has to live until the end of the function: VerQueryValueW copies nothing and returns
    // pointers into this block.
    const QByteArray block = version_block(path);
    struct Translation {
        WORD language;
        WORD code_page;
    };
    Translation* translation = nullptr;
    UINT length = 0;
    // `length` counts bytes here, and at least one whole language and code page pair is needed
    // before `translation` may be read.
    if (block.isEmpty() ||
        !VerQueryValueW(block.constData(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation)) {
        return {};
    }
    // Both numbers become four hex digits: language 0x0409 with code page 0x04b0 and FileVersion
    // give \StringFileInfo\040904b0\FileVersion.
    const QString key = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                            .arg(translation->language, 4, 16, QLatin1Char('0'))
                            .arg(translation->code_page, 4, 16, QLatin1Char('0'))
                            .arg(name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.constData(), reinterpret_cast<const wchar_t*>(key.utf16()),
                        reinterpret_cast<void**>(&value), &length) ||
        length == 0) {
        return {};
    }
    return QString::fromWCharArray(value).trimmed();
}

// Wine's powershell.exe is a stub that prints nothing. This stand-in answers the two version
// scripts of the tool manager from the Win32 version API, as PowerShell 5.1 would.
RunResult answer_version_script(const QString& script) {
    // Takes the path out of a single-quoted PowerShell literal, in which a quote is written twice:
    // 'C:\it''s.exe' stands for C:\it's.exe.
    static const QRegularExpression item(
        QStringLiteral(R"(\(Get-Item -LiteralPath '((?:[^']|'')*)'\))"));
    const QRegularExpressionMatch match = item.match(script);
    if (!match.hasMatch()) {
        // A script of another form gets a failing exit code, so a change of the manager's scripts
        // shows up as a failed test.
        return {1, {}, QStringLiteral("unexpected script")};
    }
    const QString path = match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    // One script asks for the bare file version; the other gets the four strings as JSON.
    if (script.endsWith(QStringLiteral(".VersionInfo.FileVersion"))) {
        return {0, version_string(path, QStringLiteral("FileVersion")), {}};
    }
    Json info = Json::object();
    for (const char* key : {"FileVersion", "ProductName", "FileDescription", "CompanyName"}) {
        info[key] = ss(version_string(path, QString::fromLatin1(key)));
    }
    return {0, qs(info.dump(4)), {}};
}

// The bytes of one resource of the program, read without running it.
QByteArray program_resource(const wchar_t* name, const wchar_t* type) {
    // Loaded as data, the program is mapped but none of its code runs. The temporary path lives
    // until the call has returned.
    HMODULE module =
        LoadLibraryExW(reinterpret_cast<const wchar_t*>(native_program().utf16()), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        return {};
    }
    QByteArray bytes;
    if (HRSRC found = FindResourceW(module, name, type)) {
        if (HGLOBAL loaded = LoadResource(module, found)) {
            // The bytes are copied, because the pointer from LockResource is no longer valid after
            // FreeLibrary.
            bytes = QByteArray(static_cast<const char*>(LockResource(loaded)),
                               static_cast<qsizetype>(SizeofResource(module, found)));
        }
    }
    FreeLibrary(module);
    return bytes;
}
#endif

} // namespace

class TestWindowsResources : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, and a QSKIP here skips that function.
    void init() {
        if (!Platform::build_is_windows()) {
            QSKIP("Windows resources exist only in the Windows build");
        }
    }

#ifdef Q_OS_WIN
    void the_tool_version_reader_reads_the_program_version() {
        TestEnvironment te(true);
        // The manager's scripts go through the fake runner to the real version API, so the manager
        // parses what the built program really contains.
        te.runner->handler = [](const RunRequest& request) {
            return answer_version_script(powershell_script_of(request));
        };
        ToolManager tools(te.root.path(), JsonStore(te.paths->tool_paths_path),
                          {te.platform, te.runner, te.launcher, te.desktop});

        QCOMPARE(tools.file_version_windows(native_program()), QStringLiteral("4.3.5"));
        const Json info = tools._version_info_windows(native_program());
        QCOMPARE(json_text(info, "FileVersion"), QStringLiteral("4.3.5"));
        QCOMPARE(json_text(info, "ProductName"), QStringLiteral("Korvane"));
        QCOMPARE(json_text(info, "CompanyName"), QStringLiteral("Korvane"));
        QCOMPARE(json_text(info, "FileDescription"),
                 QStringLiteral("Korvane – elkülönített szervizlabor egy szabad hálózati porton"));
        // ProductVersion is not among the strings of the JSON answer, so it is read directly.
        QCOMPARE(version_string(native_program(), QStringLiteral("ProductVersion")),
                 QStringLiteral("4.3.5"));
    }

    void the_fixed_version_numbers_match() {
        const QByteArray info = version_block(native_program());
        QVERIFY(!info.isEmpty());
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The root block "\" is the fixed, binary part of the version information, stored apart
        // from the strings, so the two could differ.
        QVERIFY(VerQueryValueW(info.constData(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
        // Each half packs two 16-bit numbers: 4 and 3 give 0x00040003, and 5 and 0 give
        // 0x00050000, together 4.3.5.0.
        QCOMPARE(fixed->dwFileVersionMS, DWORD((4 << 16) | 3));
        QCOMPARE(fixed->dwFileVersionLS, DWORD(5 << 16));
        QCOMPARE(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        QCOMPARE(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
    }

    // Runs with the user's rights, on Windows 10/11 terms, with long paths allowed.
    void the_manifest_asks_for_no_elevation() {
        // Resource 1 of type RT_MANIFEST is the manifest Windows reads when it starts a program.
        const QByteArray manifest = program_resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
        QVERIFY(!manifest.isEmpty());
        QXmlStreamReader xml(manifest);
        // A list, so a second requestedExecutionLevel would be noticed.
        QStringList levels;
        QSet<QString> supported;
        QString long_paths;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            // The local name without its prefix, so the elements are found whichever namespace
            // prefix the manifest uses.
            const QStringView name = xml.name();
            if (name == u"requestedExecutionLevel") {
                levels << xml.attributes().value(QStringLiteral("level")).toString();
            } else if (name == u"supportedOS") {
                supported << xml.attributes().value(QStringLiteral("Id")).toString();
            } else if (name == u"longPathAware") {
                long_paths = xml.readElementText();
            }
        }
        // atEnd() is also true after a parse error, so a broken manifest would end the loop early
        // with partial results.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(levels, QStringList{QStringLiteral("asInvoker")});
        QCOMPARE(supported, QSet<QString>{WINDOWS_10_AND_11});
        QCOMPARE(long_paths, QStringLiteral("true"));
    }

    // The icon group Windows picks from: Explorer, the taskbar and the title bar sizes.
    void the_icon_has_the_usual_sizes() {
        const QByteArray group = program_resource(L"IDI_ICON1", RT_GROUP_ICON);
        // The header is three 16-bit words: a reserved one, the type (1 for icons) and the number
        // of images. The size must be checked before they are read.
        QVERIFY(group.size() >= 6);
        const auto words = reinterpret_cast<const WORD*>(group.constData());
        QCOMPARE(words[1], WORD(1));
        const int count = words[2];
        constexpr int ENTRY_SIZE = 14;
        // With four images this is 6 + 4 * 14 = 62 bytes.
        QCOMPARE(group.size(), 6 + count * ENTRY_SIZE);
        QList<int> sizes;
        for (int i = 0; i < count; ++i) {
            // The first byte of an entry is the width. 256 does not fit in a byte and is stored as
            // 0; the unsigned cast keeps widths from 128 up from turning negative.
            const auto width = static_cast<unsigned char>(group.at(6 + i * ENTRY_SIZE));
            sizes << (width == 0 ? 256 : width);
        }
        QCOMPARE(sizes, (QList<int>{16, 32, 48, 256}));
    }
#endif
};

// The resources are read through Win32 calls and Qt Core classes, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestWindowsResources)
#include "test_windows_resources.moc"
