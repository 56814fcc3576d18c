// Draws the cartoon's ten pictures into a folder. Run it after changing the drawing code
// and commit the files it writes to assets/; a test checks the two stay the same.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "Bmp.h"
#include "Pictures.h"

namespace {

// Returns 2 so that misuse can be told apart from the status 1 that main returns when a folder or
// file cannot be made.
int Usage(const std::string& problem)
{
    std::cerr << "draw-pictures: " << problem << "\nusage: draw-pictures OUTDIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return Usage(argc < 2 ? "missing output folder" : "too many arguments");
    const std::string argument = argv[1];
    if (argument == "-h" || argument == "--help") {
        std::cout << "usage: draw-pictures OUTDIR\nWrites the ten BMP pictures of the cartoon into OUTDIR.\n";
        return 0;
    }
    // An argument starting with '-' is refused, so a mistyped option is not used as a folder name.
    if (argument.empty() || argument.front() == '-')
        return Usage(argument.empty() ? "empty output folder" : "unknown option " + argument);

    const std::filesystem::path folder = argument;
    std::error_code error;
    // The error_code form reports failure instead of throwing, and a folder that already exists is
    // not an error. The is_directory check catches a path that exists as an ordinary file.
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::cerr << "draw-pictures: cannot make folder " << folder.string() << ": "
                  << (error ? error.message() : "not a folder") << "\n";
        return 1;
    }
    for (const pictures::Picture& picture : pictures::DrawPictures()) {
        const std::filesystem::path path = folder / picture.fileName;
        const std::vector<unsigned char> bytes = pictures::EncodeBmp(picture.canvas);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        // Checked after close, because close flushes the stream and may be the step that fails.
        // Writing stops at the first failure, and any files written before it stay on disk.
        if (!file) {
            std::cerr << "draw-pictures: cannot write " << path.string() << ": " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    return 0;
}
