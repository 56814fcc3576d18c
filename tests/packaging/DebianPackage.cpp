#include "DebianPackage.h"

#include "RunProgram.h"

#include <QDir>

DebianPackage::DebianPackage()
{
    if (!out_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    const ProgramResult made = RunProgram(CPACK_COMMAND, {"-G", "DEB", "--config", std::string(BUILD_DIR) + "/CPackConfig.cmake",
                                                          "-B", out_.path().toStdString()});
    if (made.status != 0) {
        error_ = "cpack failed: " + made.out + made.err;
        return;
    }
    const QStringList debs = QDir(out_.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    if (debs.size() != 1) {
        error_ = "cpack made " + std::to_string(debs.size()) + " packages: " + made.out;
        return;
    }
    fileName_ = debs.front().toStdString();
    path_ = out_.filePath(debs.front()).toStdString();
}
