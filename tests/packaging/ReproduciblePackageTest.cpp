// The same sources give the same package, byte for byte, as Debian's reproducible builds expect:
// CPack stamps every file with SOURCE_DATE_EPOCH, by default the time of the last commit; the
// program carries neither the times of its files nor the paths it was built in; and the package's
// folders are open to all whatever the umask of the one who packs. Two packages made a second
// apart used to differ in the times of their control files, and a package made under umask 077
// had folders that only root could enter.

#include "DebianPackage.h"
#include "RunProgram.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* Date = "1700000000";  // 2023-11-14 22:13:20 UTC
constexpr const char* DateShown = "2023-11-14 22:13";

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// One member of the ar archive that a .deb is.
struct ArMember {
    std::string name;
    std::string time;  // seconds since the epoch, as the header has it
    std::string data;
};

std::string Field(const std::string& header, std::size_t at, std::size_t length)
{
    std::string field = header.substr(at, length);
    field.erase(field.find_last_not_of(' ') + 1);
    return field;
}

// The members in order; empty when the bytes are not an ar archive.
std::vector<ArMember> ArMembers(const std::string& bytes)
{
    std::vector<ArMember> members;
    if (!bytes.starts_with("!<arch>\n"))
        return members;
    for (std::size_t at = 8; at + 60 <= bytes.size();) {
        const std::string header = bytes.substr(at, 60);
        const std::size_t size = std::stoul(Field(header, 48, 10));
        members.push_back({Field(header, 0, 16), Field(header, 16, 12), bytes.substr(at + 60, size)});
        at += 60 + size + size % 2;
    }
    return members;
}

// The time of every file and folder in the package's data, in UTC, minute and all.
std::vector<std::string> DataTimes(const std::string& deb)
{
    std::vector<std::string> times;
    const ProgramResult listed = RunProgram(DPKG_DEB, {"-c", deb}, {"TZ=UTC"});
    for (const std::string& line : Lines(listed.out)) {
        // "drwxr-xr-x root/root  0 2023-11-14 22:13 ./usr/": the date and time before the name.
        std::istringstream fields(line);
        std::string mode, owner, size, day, minute;
        fields >> mode >> owner >> size >> day >> minute;
        times.push_back(day + " " + minute);
    }
    return times;
}

TEST(ReproduciblePackageTest, TheSameDateGivesTheSameBytesLaterAndUnderAnyUmask)
{
    QElapsedTimer clock;
    clock.start();
    DebianPackage::Options options;
    options.environment = {std::string("SOURCE_DATE_EPOCH=") + Date};
    const DebianPackage first(options);
    ASSERT_TRUE(first.Ok()) << first.Error();
    // At least a second later, so that any time CPack takes from the clock shows.
    if (clock.elapsed() < 1100)
        QThread::msleep(static_cast<unsigned long>(1100 - clock.elapsed()));
    const DebianPackage second(options);
    ASSERT_TRUE(second.Ok()) << second.Error();

    const std::string bytes = ReadBytes(first.Path());
    EXPECT_TRUE(bytes == ReadBytes(second.Path())) << "two packages of the same date differ";

    const std::vector<ArMember> members = ArMembers(bytes);
    ASSERT_EQ(members.size(), 3u) << "debian-binary, control and data";
    for (const ArMember& member : members)
        EXPECT_EQ(member.time, Date) << member.name;
    const std::vector<std::string> times = DataTimes(first.Path());
    ASSERT_FALSE(times.empty());
    for (const std::string& time : times)
        EXPECT_EQ(time, DateShown);

    // Under umask 077 the members dpkg reads are the same: the folders keep mode 755. (Only the
    // modes in the ar headers follow the umask, which dpkg ignores; `make package` packs under
    // umask 022, as dpkg-buildpackage does.)
    options.umask = 077;
    const DebianPackage strict(options);
    ASSERT_TRUE(strict.Ok()) << strict.Error();
    const std::vector<ArMember> strictMembers = ArMembers(ReadBytes(strict.Path()));
    ASSERT_EQ(strictMembers.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_TRUE(strictMembers[i].data == members[i].data) << members[i].name << " differs under umask 077";
    for (const std::string& line : Lines(RunProgram(DPKG_DEB, {"-c", strict.Path()}).out)) {
        if (line.starts_with("d")) {
            EXPECT_TRUE(line.starts_with("drwxr-xr-x ")) << line;
        }
    }
}

TEST(ReproduciblePackageTest, WithoutADateTheFilesCarryTheLastCommitsTime)
{
    if (std::string(GIT).empty()) {
        GTEST_SKIP() << "git is not installed";
    }
    const ProgramResult commit = RunProgram(GIT, {"-C", SOURCE_DIR, "log", "-1", "--format=%ct"});
    if (commit.status != 0) {
        GTEST_SKIP() << "the source tree has no git history: " << commit.err;
    }
    const std::string commitTime = commit.out.substr(0, commit.out.find('\n'));

    DebianPackage::Options options;
    options.environment = {"SOURCE_DATE_EPOCH="};
    const DebianPackage package(options);
    ASSERT_TRUE(package.Ok()) << package.Error();
    const std::vector<ArMember> members = ArMembers(ReadBytes(package.Path()));
    ASSERT_EQ(members.size(), 3u);
    for (const ArMember& member : members)
        EXPECT_EQ(member.time, commitTime) << member.name;
}

// Copies the source tree, without its build folders and hidden files, with every file's time
// set to now: the copy differs from the original in its path and its times only.
std::string CopySources(const fs::path& to)
{
    try {
        fs::create_directories(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(SOURCE_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") || fs::exists(entry.path() / "CMakeCache.txt"))
                continue;
            fs::copy(entry.path(), to / name, fs::copy_options::recursive);
        }
        const auto now = fs::file_time_type::clock::now();
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(to))
            if (entry.is_regular_file())
                fs::last_write_time(entry.path(), now);
    } catch (const fs::filesystem_error& error) {
        return error.what();
    }
    return {};
}

TEST(ReproduciblePackageTest, ASecondTreeElsewhereGivesTheSameBytes)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path source = fs::path(scratch.path().toStdString()) / "elsewhere";
    ASSERT_EQ(CopySources(source), "");
    // Built as this tree was, in a folder of the same name inside the copy.
    const std::string build = (source / "build").string();
    const std::vector<std::string> quiet = {"MAKEFLAGS="};
    const ProgramResult configured = RunProgram(CMAKE_COMMAND,
        {"-S", source.string(), "-B", build, "-G", GENERATOR, "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
         "-DCMAKE_BUILD_TYPE=" BUILD_TYPE, "-DTUVRALIN_SANITIZE=" SANITIZE, "-DTUVRALIN_WERROR=" WERROR,
         "-DBUILD_TESTING=OFF"}, quiet);
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    const ProgramResult built = RunProgram(CMAKE_COMMAND, {"--build", build, "--target", "tuvralin", "compressed-docs", "-j", "2"},
                                           quiet);
    ASSERT_EQ(built.status, 0) << built.out << built.err;

    DebianPackage::Options options;
    options.environment = {std::string("SOURCE_DATE_EPOCH=") + Date};
    const DebianPackage here(options);
    ASSERT_TRUE(here.Ok()) << here.Error();
    options.buildDir = build;
    const DebianPackage there(options);
    ASSERT_TRUE(there.Ok()) << there.Error();

    const std::vector<ArMember> ours = ArMembers(ReadBytes(here.Path()));
    const std::vector<ArMember> theirs = ArMembers(ReadBytes(there.Path()));
    ASSERT_EQ(ours.size(), 3u);
    ASSERT_EQ(theirs.size(), 3u);
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_TRUE(ours[i].data == theirs[i].data) << ours[i].name << " differs";
    EXPECT_TRUE(ReadBytes(here.Path()) == ReadBytes(there.Path()));
}

} // namespace
