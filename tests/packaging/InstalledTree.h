#pragma once

#include <QTemporaryDir>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>

// The name that the desktop entry, the icons and the metainfo share.
inline constexpr const char* AppId = "io.github.tuvralin.Tuvralin";

// The icon's sizes in the hicolor theme, in pixels.
inline constexpr std::array<int, 8> IconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// Every file that `cmake --install` puts under the prefix /usr, relative to the root.
std::set<std::string> ExpectedFiles();

// The installed icon of one size, relative to the root.
std::string IconFile(int size);

// `cmake --install` of the build folder into a fresh folder of its own, with prefix /usr.
class InstalledTree {
public:
    InstalledTree();
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    std::filesystem::path Root() const { return root_.path().toStdString(); }
    std::filesystem::path Path(const std::string& relative) const { return Root() / relative; }
    // Every file below the root (not folders), relative to it.
    std::set<std::string> Files() const;

private:
    QTemporaryDir root_;
    std::string error_;
};

std::string ReadText(const std::filesystem::path& path);

// The keys of the [Desktop Entry] group of a desktop file.
std::map<std::string, std::string> DesktopEntry(const std::filesystem::path& path);
