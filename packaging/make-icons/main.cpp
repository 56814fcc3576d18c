// make-icons: draws the program's icon at every hicolor size into a folder, as 16.png … 256.png.
// The files in packaging/icons/ are its output; after changing the art, run
// `make-icons packaging/icons` and commit the result. A test checks the two stay the same.

#include "Icons.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <string>

namespace {

constexpr const char* Usage = "usage: make-icons OUTDIR";

int Fail(int status, const std::string& problem)
{
    std::fprintf(stderr, "make-icons: %s\n", problem.c_str());
    if (status == 2)
        std::fprintf(stderr, "%s\n", Usage);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return Fail(2, argc < 2 ? "missing output folder" : "too many arguments");
    const std::string argument = argv[1];
    if (argument == "-h" || argument == "--help") {
        std::printf("%s\nWrites the program's icon at each hicolor size as SIZE.png into OUTDIR.\n", Usage);
        return 0;
    }
    if (argument.empty())
        return Fail(2, "empty output folder");
    if (argument.front() == '-')
        return Fail(2, "unknown option " + argument);

    const QString folder = QString::fromStdString(argument);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return Fail(1, "cannot make folder " + argument);
    for (const int size : IconSizes()) {
        const QString path = QDir(folder).filePath(QString::number(size) + QStringLiteral(".png"));
        // Each file is written whole or not at all, so a failure never leaves half an icon.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !DrawIcon(size).save(&file, "PNG") || !file.commit())
            return Fail(1, "cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    return 0;
}
