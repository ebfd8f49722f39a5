// plindra [FILE...]: the windowed program, opening the skins, warp files and textures given (a .bmp right
// after a skin is that skin's texture).
#include <cstdio>

#include <QApplication>

#include "app/Shell.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Where the settings (the recent files) are kept.
    QCoreApplication::setOrganizationName(QStringLiteral("Plindra"));
    QCoreApplication::setApplicationName(QStringLiteral("plindra"));
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::printf("usage: plindra [FILE.skn [TEXTURE.bmp]] [FILE.skn|FILE.bmf|WARP.wrp|TEXTURE.bmp]...\n");
        return 0;
    }
    app::ShellOptions options;
    for (const QString& arg : args) options.files.push_back(arg.toLocal8Bit().toStdString());
    app::Shell shell;
    if (!shell.Start(options)) return 1;
    return shell.Run();
}
