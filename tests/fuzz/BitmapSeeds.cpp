// Writes small bitmaps of every depth Qt can write (1, 8, 24 and 32 bits, odd widths for the row
// padding) into the folder given, as seeds for the texture target: the samples are 64 KB each, and
// small inputs let the fuzzer reach the headers quickly.
#include <QImage>
#include <QString>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const struct {
        const char* name;
        QImage::Format format;
    } kinds[] = {{"mono", QImage::Format_Mono},
                 {"indexed", QImage::Format_Indexed8},
                 {"rgb", QImage::Format_RGB888},
                 {"argb", QImage::Format_ARGB32}};
    const int sizes[][2] = {{1, 1}, {3, 2}, {5, 3}};
    for (const auto& kind : kinds) {
        for (const auto& size : sizes) {
            QImage picture(size[0], size[1], QImage::Format_ARGB32);
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[0]; ++x) picture.setPixel(x, y, qRgba(x * 60, y * 100, 200, 255 - x * 40));
            const std::string file = std::string(argv[1]) + "/" + kind.name + "-" + std::to_string(size[0]) + "x" +
                                     std::to_string(size[1]) + ".bmp";
            if (!picture.convertToFormat(kind.format).save(QString::fromStdString(file), "BMP")) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
        }
    }
    return 0;
}
