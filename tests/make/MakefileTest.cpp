// The Makefile as a newcomer without root or sudo meets it. Where packages are missing, the one
// line it prints names them with a command an administrator can paste on a fresh system, where
// apt has no package lists yet: it must begin with `apt-get update` (once it did not, and failed
// with "Unable to locate package"). A goal that is no target gets make's own error, not a list of
// missing packages (once it got 31 of them), and `make help` lists the targets.
//
// The user is made with a folder of commands for PATH: the real make, apt-get and dpkg-query, no
// sudo, and an `id` that answers an ordinary user's id; the packages are ones no system has.

#include "RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* Missing = "tuvralin-test-no-such-package";

// A PATH without sudo, whose `id` says uid 1000, and the real tools the Makefile runs.
class PlainUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/tuvralin-plain-user-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        bin_ = folder;
        for (const char* tool : {"make", "nproc", "dpkg-query", "grep", "apt-get"}) {
            const fs::path real = Find(tool);
            ASSERT_FALSE(real.empty()) << tool << " is not installed";
            fs::create_symlink(real, bin_ / tool);
        }
        std::ofstream id(bin_ / "id");
        id << "#!/bin/sh\necho 1000\n";
        id.close();
        fs::permissions(bin_ / "id", fs::perms::owner_all);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(bin_, ignored);
    }

    static fs::path Find(const char* tool)
    {
        for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"})
            if (fs::exists(fs::path(folder) / tool))
                return fs::path(folder) / tool;
        return {};
    }

    // `make GOAL` in the source tree, every package list one package that is missing; `-n`
    // unless asked to run, so that a goal that gets past the line builds nothing.
    ProgramResult Make(const std::string& goal, bool run = false)
    {
        const std::string missing = Missing;
        std::vector<std::string> arguments{"--no-print-directory", "-C", SOURCE_DIR, "RUN_PACKAGES=" + missing,
                                           "TEST_PACKAGES=" + missing, "WEB_PACKAGES=" + missing,
                                           "WINDOWS_PACKAGES=" + missing, goal};
        if (!run)
            arguments.insert(arguments.begin(), "-n");
        return RunProgram((bin_ / "make").string(), arguments, {"PATH=" + bin_.string(), "DISPLAY=:99"});
    }

    fs::path bin_;
};

TEST_F(PlainUser, AdministratorsCommandBeginsWithUpdatingThePackageLists)
{
    const ProgramResult result = RunProgram(std::string(SOURCE_DIR) + "/tools/install-missing",
                                            {"--cannot-install", "make run", Missing}, {"PATH=" + bin_.string()});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 1u) << result.out << result.err;
    EXPECT_NE(lines[0].find(std::string("\"apt-get update && apt-get install --no-install-recommends ") + Missing + "\""),
              std::string::npos)
        << lines[0];
}

// Each goal that needs packages names the missing ones in one line and stops; a goal that is no
// target gets make's own error.
struct Goal {
    const char* goal;
    bool target;
};

class GoalTest : public PlainUser, public ::testing::WithParamInterface<Goal> {};

TEST_P(GoalTest, NeedsItsPackagesOrIsNoTarget)
{
    const Goal goal = GetParam();
    const ProgramResult result = Make(goal.goal);
    EXPECT_NE(result.status, 0);
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    if (goal.target) {
        EXPECT_NE(lines[0].find(std::string("missing Debian packages: ") + Missing), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("apt-get update && apt-get install"), std::string::npos) << lines[0];
    } else {
        EXPECT_NE(lines[0].find(std::string("No rule to make target '") + goal.goal + "'"), std::string::npos)
            << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Goals, GoalTest,
                         ::testing::Values(Goal{"all", true}, Goal{"run", true}, Goal{"test", true},
                                           Goal{"package", true}, Goal{"web", true}, Goal{"windows", true},
                                           Goal{"no-such-target", false},
                                           Goal{"tset", false}),
                         [](const ::testing::TestParamInfo<Goal>& info) {
                             std::string name = info.param.goal;
                             std::erase(name, '-');
                             return name;
                         });

TEST_F(PlainUser, HelpListsTheTargetsAndNeedsNoPackage)
{
    const ProgramResult result = Make("help", true);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    for (const char* target : {"run", "test", "test-kwin", "package", "web", "windows", "bench", "soak", "readme-images",
                               "deps", "clean"}) {
        bool listed = false;
        for (const std::string& line : Lines(result.out))
            listed = listed || line.rfind(std::string("make ") + target + " ", 0) == 0;
        EXPECT_TRUE(listed) << "make help lists make " << target << ":\n" << result.out;
    }
}

} // namespace
