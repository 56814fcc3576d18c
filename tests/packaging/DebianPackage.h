#pragma once

#include <QTemporaryDir>

#include <string>

// The .deb that `cpack -G DEB` makes from the build folder, in a fresh folder of its own.
class DebianPackage {
public:
    DebianPackage();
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
