// What a Windows user downloads: one tuvralin.exe that needs no DLL but Windows' own (built
// without -static, Wine stopped at a missing libgcc_s_seh-1.dll), a GUI program with no console,
// carrying the icon at 16 to 256 px, a version and the manifest that makes it per-monitor dpi
// aware; a zip of the program, LICENSE.txt and README.txt; an installer that installs silently
// (/S) into Program Files with a Start-menu entry and an uninstaller that removes all of it.
// Packed again with the same SOURCE_DATE_EPOCH, both packages are the same bytes.

#include "RunProgram.h"
#include "WineDesktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// These path macros are string literals; the tests turn them into std::string for RunProgram or
// into QString for Qt's file calls.
constexpr const char* Program = TUVRALIN_EXE;
constexpr const char* Zip = TUVRALIN_WINDOWS_ZIP;
constexpr const char* Installer = TUVRALIN_WINDOWS_SETUP;

// RunProgram takes a path, not a name to look up.
std::string Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString(); }

// Reads a whole file. A file that cannot be opened gives an empty array, so a comparison with it
// fails rather than throwing.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Trims and lowercases every line of a tool's output, so that matches such as "dll name:" and
// "--width=" do not depend on the tool's case or indentation.
QStringList LowerLines(const std::string& text)
{
    QStringList lines;
    for (const std::string& line : Lines(text))
        lines << QString::fromStdString(line).trimmed().toLower();
    return lines;
}

TEST(WindowsPackagesTest, TheProgramImportsOnlyWindowsOwnDllsAndHasNoConsole)
{
    // objdump -p prints the PE headers: one "DLL Name:" line for each imported DLL, and the
    // subsystem, which reads "(Windows GUI)" for a program without a console.
    const ProgramResult dump = RunProgram(Tool("x86_64-w64-mingw32-objdump"), {"-p", std::string(Program)});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const QSet<QString> windows{"kernel32.dll", "user32.dll",   "gdi32.dll",   "advapi32.dll",
                                "msvcrt.dll",   "shcore.dll",   "wtsapi32.dll"};
    int imports = 0;
    bool gui = false;
    for (const QString& line : LowerLines(dump.out)) {
        if (line.startsWith(QStringLiteral("dll name:"))) {
            ++imports;
            // "dll name:" is 9 characters long, so mid(9) leaves the DLL's name: "dll name:
            // kernel32.dll" gives "kernel32.dll".
            const QString dll = line.mid(9).trimmed();
            EXPECT_TRUE(windows.contains(dll)) << "imports " << dll.toStdString();
        }
        gui = gui || line.contains(QStringLiteral("(windows gui)"));
    }
    // Requiring at least three imports keeps an output with no import lines at all from passing
    // the loop unchecked.
    EXPECT_GE(imports, 3);
    EXPECT_TRUE(gui) << "a GUI program: no console window";
}

TEST(WindowsPackagesTest, TheProgramCarriesItsIconVersionAndManifest)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString();
    // Resource type 14 is the group icon, which wrestool writes out as one .ico file. icotool -l
    // then lists each image in it with a --width= field.
    ASSERT_EQ(RunProgram(Tool("wrestool"), {"-x", "-t14", "-o", dir + "/icon.ico", std::string(Program)}).status, 0);
    const ProgramResult icons = RunProgram(Tool("icotool"), {"-l", dir + "/icon.ico"});
    ASSERT_EQ(icons.status, 0) << icons.err;
    QSet<int> sizes;
    for (const QString& line : LowerLines(icons.out)) {
        const qsizetype at = line.indexOf(QStringLiteral("--width="));
        if (at >= 0)
            sizes.insert(line.mid(at + 8).section(QLatin1Char(' '), 0, 0).toInt());
    }
    EXPECT_EQ(sizes, (QSet<int>{16, 24, 32, 48, 64, 128, 256}));

    // Type 16 is the version resource. wrestool may write it to more than one file whose name
    // starts with "version", so all of them are joined before the search.
    ASSERT_EQ(RunProgram(Tool("wrestool"), {"-x", "--raw", "-t16", "-o", dir + "/version", std::string(Program)}).status, 0);
    QByteArray version;
    for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("version*")}))
        version += Bytes(folder.filePath(name));
    // Version strings are stored as UTF-16. This turns a literal into its UTF-16 code units as raw
    // bytes in host order, which matches the resource's little-endian text on a little-endian
    // machine.
    const auto utf16 = [](const char* text) {
        const QString string = QString::fromUtf8(text);
        return QByteArray(reinterpret_cast<const char*>(string.utf16()), string.size() * 2);
    };
    EXPECT_TRUE(version.contains(utf16("Тувралин"))) << "the product's name";
    EXPECT_TRUE(version.contains(utf16("1.0.0.0"))) << "the file version";
    EXPECT_TRUE(version.contains(utf16("tuvralin.exe")));

    // Type 24 is the manifest. It is joined the same way as the version resource and searched as
    // plain text.
    ASSERT_EQ(RunProgram(Tool("wrestool"), {"-x", "--raw", "-t24", "-o", dir + "/manifest", std::string(Program)}).status, 0);
    QByteArray manifest;
    for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("manifest*")}))
        manifest += Bytes(folder.filePath(name));
    EXPECT_TRUE(manifest.contains("PerMonitorV2"));
}

TEST(WindowsPackagesTest, TheZipHoldsTheProgramLicenseAndReadme)
{
    // unzip -Z1 lists only the entry names, one per line, in archive order. The expected list
    // therefore pins the order and the top-level folder as well.
    const ProgramResult list = RunProgram(Tool("unzip"), {"-Z1", std::string(Zip)});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(Lines(list.out), (std::vector<std::string>{"tuvralin-1.0.0/tuvralin.exe", "tuvralin-1.0.0/LICENSE.txt",
                                                          "tuvralin-1.0.0/README.txt"}));
    const ProgramResult program = RunProgram(Tool("unzip"), {"-p", std::string(Zip), "tuvralin-1.0.0/tuvralin.exe"});
    // Compares the extracted executable with the built file, byte for byte.
    EXPECT_TRUE(program.out == Bytes(QString::fromUtf8(Program)).toStdString()) << "the zip's program is the one built";
    const ProgramResult license = RunProgram(Tool("unzip"), {"-p", std::string(Zip), "tuvralin-1.0.0/LICENSE.txt"});
    // Finding "\r\n" right after the heading shows that the license was written with CRLF line
    // ends.
    EXPECT_NE(license.out.find("MIT License\r\n"), std::string::npos) << "Windows' line ends";
}

TEST(WindowsPackagesTest, PackedAgainTheyAreTheSameBytes)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    // Packs twice into separate folders with the same SOURCE_DATE_EPOCH. The cmake script runs in
    // script mode (-P), and every path reaches it as a -D variable.
    for (const QTemporaryDir* dir : {&first, &second}) {
        const std::string at = dir->path().toStdString();
        const ProgramResult packed = RunProgram(
            Tool("cmake"),
            {"-DPROGRAM=" + std::string(Program), "-DSOURCE_DIR=" SOURCE_DIR, "-DSTAGE=" + at + "/stage",
             "-DZIP_FILE=" + at + "/t.zip", "-DSETUP=" + at + "/setup.exe", "-DVERSION=1.0.0", "-DZIP=" + Tool("zip"),
             "-DMAKENSIS=" + Tool("makensis"), "-P", SOURCE_DIR "/packaging/windows/PackWindows.cmake"},
            {"SOURCE_DATE_EPOCH=1700000000"});
        ASSERT_EQ(packed.status, 0) << packed.err;
    }
    const QByteArray zip = Bytes(first.filePath(QStringLiteral("t.zip")));
    const QByteArray setup = Bytes(first.filePath(QStringLiteral("setup.exe")));
    // Both outputs must be non-empty. Without this, two failed reads would compare equal and pass.
    EXPECT_FALSE(zip.isEmpty());
    EXPECT_FALSE(setup.isEmpty());
    EXPECT_TRUE(zip == Bytes(second.filePath(QStringLiteral("t.zip"))));
    EXPECT_TRUE(setup == Bytes(second.filePath(QStringLiteral("setup.exe"))));
}

// The files under `root`, relative to it.
QStringList FilesUnder(const QString& root)
{
    QStringList files;
    // QDir::System and QDir::Hidden add files that a plain Files filter would skip. The paths are
    // made relative and sorted, so snapshots taken at different times compare regardless of
    // iteration order.
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

TEST(WindowsPackagesTest, TheInstallerInstallsSilentlyAndTheUninstallerRemovesEverything)
{
    WineDesktop desktop;
    ASSERT_TRUE(desktop.Prepare()) << desktop.Failure().toStdString();
    const QString drive = desktop.PrefixPath() + QStringLiteral("/drive_c");
    const QString folder = drive + QStringLiteral("/Program Files/Tuvralin");
    const QString shortcut = drive + QStringLiteral("/ProgramData/Microsoft/Windows/Start Menu/Programs/Тувралин.lnk");
    const QString key = QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tuvralin");
    // Snapshots taken before installing. After uninstalling, both trees must match them exactly,
    // so any file left behind or created elsewhere fails the test.
    const QStringList programFiles = FilesUnder(drive + QStringLiteral("/Program Files"));
    const QStringList startMenu = FilesUnder(drive + QStringLiteral("/ProgramData/Microsoft/Windows/Start Menu"));

    int status = -1;
    // The installer's exit status comes back through the pointer; WaitForWine follows before it is
    // checked.
    desktop.RunWine({QString::fromUtf8(Installer), QStringLiteral("/S")}, &status);
    desktop.WaitForWine();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(FilesUnder(folder),
              (QStringList{QStringLiteral("LICENSE.txt"), QStringLiteral("README.txt"), QStringLiteral("tuvralin.exe"),
                           QStringLiteral("uninstall.exe")}));
    EXPECT_TRUE(Bytes(folder + QStringLiteral("/tuvralin.exe")) == Bytes(QString::fromUtf8(Program)));
    EXPECT_TRUE(QFile::exists(shortcut)) << "the Start-menu entry";
    // reg query exits with status 0 only when the key exists. Its printed values must name the
    // uninstaller.
    const QString entry = desktop.RunWine({QStringLiteral("reg"), QStringLiteral("query"), key}, &status);
    EXPECT_EQ(status, 0) << "the uninstaller's entry among the installed programs";
    EXPECT_TRUE(entry.contains(QStringLiteral("uninstall.exe")));

    // The uninstaller copies itself away and runs from there; Wine tells when all has ended.
    desktop.RunWine({QStringLiteral("C:\\Program Files\\Tuvralin\\uninstall.exe"), QStringLiteral("/S")}, &status);
    desktop.WaitForWine();
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the program's folder is gone";
    EXPECT_FALSE(QFile::exists(shortcut));
    // Comparing the whole Program Files tree, not just the program's folder, also catches files
    // the uninstaller left in other places.
    EXPECT_EQ(FilesUnder(drive + QStringLiteral("/Program Files")), programFiles);
    EXPECT_EQ(FilesUnder(drive + QStringLiteral("/ProgramData/Microsoft/Windows/Start Menu")), startMenu);
    desktop.RunWine({QStringLiteral("reg"), QStringLiteral("query"), key}, &status);
    // After uninstalling, a non-zero status from the same query shows that the key was removed.
    EXPECT_NE(status, 0) << "the uninstaller's entry is gone";
}

} // namespace
