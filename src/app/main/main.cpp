// plindra [FILE...]: the windowed program, opening the skins, warp files and textures given (a .bmp right
// after a skin is that skin's texture).
#include <cstdio>
#include <span>

#include <QApplication>

#include "app/CommandLine.h"
#include "app/Shell.h"

int main(int argc, char** argv) {
    // Before QApplication, which needs a display.
    if (const auto answer = app::CommandLineAnswer(std::span<const char* const>(argv + 1, argc > 1 ? std::size_t(argc - 1) : 0))) {
        std::fputs(answer->c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QApplication application(argc, argv);
    // Where the settings (the recent files) are kept.
    QCoreApplication::setOrganizationName(QStringLiteral("Plindra"));
    QCoreApplication::setApplicationName(QStringLiteral("plindra"));
    QStringList args = QApplication::arguments();
    args.removeFirst();
    app::ShellOptions options;
    for (const QString& arg : args) options.files.push_back(arg.toLocal8Bit().toStdString());
    app::Shell shell;
    if (!shell.Start(options)) return 1;
    return shell.Run();
}
