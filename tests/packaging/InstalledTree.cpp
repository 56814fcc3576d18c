#include "InstalledTree.h"

#include "RunProgram.h"

#include <fstream>
#include <sstream>

std::set<std::string> ExpectedFiles()
{
    const std::string id = AppId;
    return {
        "usr/bin/tuvralin",
        "usr/share/applications/" + id + ".desktop",
        "usr/share/icons/hicolor/48x48/apps/" + id + ".png",
        "usr/share/icons/hicolor/128x128/apps/" + id + ".png",
        "usr/share/icons/hicolor/256x256/apps/" + id + ".png",
        "usr/share/metainfo/" + id + ".metainfo.xml",
    };
}

InstalledTree::InstalledTree()
{
    if (!root_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    // DESTDIR and /usr as a distribution's package build does it.
    const ProgramResult result = RunProgram(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", "/usr"},
                                            {"DESTDIR=" + Root().string()});
    if (result.status != 0)
        error_ = "cmake --install failed: " + result.err;
}

std::set<std::string> InstalledTree::Files() const
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
        if (!entry.is_directory())
            files.insert(std::filesystem::relative(entry.path(), Root()).string());
    return files;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::map<std::string, std::string> DesktopEntry(const std::filesystem::path& path)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadText(path));
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("[")) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (inEntry && equals != std::string::npos && !line.starts_with("#"))
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}
