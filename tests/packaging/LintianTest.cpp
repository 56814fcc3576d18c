// Debian's own checker must accept the package: lintian, pedantic and with its informational
// tags shown, reports nothing at all on the .deb that `cpack -G DEB` makes. No tag is accepted
// on purpose; every line of its report is a failure.

#include "DebianPackage.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
        ADD_FAILURE() << line;
    // Its standard error says only that it runs as root, when it does.
    EXPECT_EQ(checked.status, 0) << checked.err;
}

} // namespace
