// Debian's own checker must accept the package: lintian, pedantic and with its informational
// tags shown, reports nothing on the .deb that `cpack -G DEB` makes. Every line of its report
// is a failure, but for one tag that a Debug build (the sanitizer build's) cannot avoid.

#include "DebianPackage.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// _FORTIFY_SOURCE needs the optimiser, so a Debug build has no checked buffer functions; its
// package is a test build's and never shipped.
bool Accepted(const std::string& line)
{
    return !FORTIFIED_BUILD && line == "I: tuvralin: hardening-no-fortify-functions [usr/games/tuvralin]";
}

TEST(LintianTest, ReportsNothingOnThePackageEvenPedanticWithInformationalTags)
{
    const DebianPackage package;
    ASSERT_TRUE(package.Ok()) << package.Error();

    // Debian's profile and no configuration file, so the verdict is the same on any machine.
    const ProgramResult checked = RunProgram(LINTIAN, {"--no-cfg", "--profile", "debian", "--pedantic", "--display-info",
                                                       "--color", "never", "--tag-display-limit", "0", package.Path()});
    // Status 2 is lintian failing to run rather than a verdict on the package.
    ASSERT_NE(checked.status, 2) << checked.out << checked.err;
    for (const std::string& line : Lines(checked.out))
        if (!Accepted(line))
            ADD_FAILURE() << line;
    // Informational tags alone leave the status 0; its standard error says only that it runs
    // as root, when it does.
    EXPECT_EQ(checked.status, 0) << checked.err;
}

} // namespace
