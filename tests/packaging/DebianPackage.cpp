/*
 * Builds a .deb by running cpack into its own temporary folder under the given umask, then picks
 * out the single package made; any failure is kept as an error text and leaves the path and name
 * empty.
 */
#include "DebianPackage.h"

#include "RunProgram.h"

#include <QDir>

#include <sys/stat.h>

DebianPackage::DebianPackage(const Options& options)
{
    if (!out_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    // cpack inherits the umask; each test is a process of its own, so setting it here is safe.
    const mode_t before = ::umask(options.umask);
    const ProgramResult made = RunProgram(CPACK_COMMAND, {"-G", "DEB", "--config", options.buildDir + "/CPackConfig.cmake",
                                                          "-B", out_.path().toStdString()},
                                          options.environment);
    ::umask(before);
    if (made.status != 0) {
        error_ = "cpack failed: " + made.out + made.err;
        return;
    }
    const QStringList debs = QDir(out_.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // No package, or more than one, is an error, since the path could not name one file.
    if (debs.size() != 1) {
        error_ = "cpack made " + std::to_string(debs.size()) + " packages: " + made.out;
        return;
    }
    fileName_ = debs.front().toStdString();
    path_ = out_.filePath(debs.front()).toStdString();
}
