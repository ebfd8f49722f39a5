// plindra [FILE.skn [TEXTURE.bmp]]: the windowed program, opening the skin given.
#include <cstdio>

#include <QApplication>

#include "app/Shell.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() > 3) {
        std::fprintf(stderr, "usage: plindra [FILE.skn [TEXTURE.bmp]]\n");
        return 2;
    }
    app::ShellOptions options;
    if (args.size() > 1) options.skinPath = args[1].toStdString();
    if (args.size() > 2) options.texturePath = args[2].toStdString();
    app::Shell shell;
    if (!shell.Start(options)) return 1;
    return shell.Run();
}
