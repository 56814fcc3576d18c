#pragma once

#include <QTemporaryDir>

#include <sys/types.h>

#include <string>
#include <vector>

// The .deb that `cpack -G DEB` makes from a build folder, in a fresh folder of its own.
class DebianPackage {
public:
    struct Options {
        std::string buildDir = BUILD_DIR;
        std::vector<std::string> environment;  // "NAME=value", on top of the test's own
        mode_t umask = 022;                    // the umask cpack runs under
    };

    DebianPackage() : DebianPackage(Options()) {}
    explicit DebianPackage(const Options& options);
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    // The package file's full path and its name alone.
    const std::string& Path() const { return path_; }
    const std::string& FileName() const { return fileName_; }

private:
    QTemporaryDir out_;
    std::string path_;
    std::string fileName_;
    std::string error_;
};
