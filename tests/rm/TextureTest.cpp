#include "rm/Texture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <unistd.h>

#include "rm/SearchPath.h"

namespace {

namespace fs = std::filesystem;

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("plindra_texture_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sub");
        rm::SearchPath::Reset();
        rm::SearchPath::SetStartDirectory(dir_);
    }
    void TearDown() override {
        rm::SearchPath::Reset();
        fs::remove_all(dir_);
    }
    // 3 x 2: red, green, blue on top; white, black, grey below.
    static QImage Picture(QImage::Format format) {
        QImage img(3, 2, QImage::Format_RGB32);
        const QRgb px[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                               {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) img.setPixel(x, y, px[y][x]);
        return img.convertToFormat(format);
    }
    fs::path dir_;
};

TEST_F(TextureFiles, LoadsBitmapsByNameOrPathTopRowFirst) {
    ASSERT_TRUE(Picture(QImage::Format_RGB888).save(QString::fromStdString((dir_ / "rgb.bmp").string()), "BMP"));
    ASSERT_TRUE(Picture(QImage::Format_Indexed8).save(QString::fromStdString((dir_ / "sub" / "pal.bmp").string()), "BMP"));
    // A 32-bit picture whose alpha is zero still draws opaque.
    QImage clear = Picture(QImage::Format_ARGB32);
    clear.fill(qRgba(10, 20, 30, 0));
    ASSERT_TRUE(clear.save(QString::fromStdString((dir_ / "alpha.bmp").string()), "BMP"));

    struct Case {
        std::string name;
        std::uint32_t topLeft, bottomRight;
    } cases[] = {{"rgb.bmp", 0xFFFF0000u, 0xFF808080u},
                 {(dir_ / "sub" / "pal.bmp").string(), 0xFFFF0000u, 0xFF808080u},
                 {"alpha.bmp", 0xFF0A141Eu, 0xFF0A141Eu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<rm::Texture> t;
        ASSERT_EQ(rm::Texture::Load(c.name, &t), D3DRM_OK);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetWidth(), 3);
        EXPECT_EQ(t->GetHeight(), 2);
        EXPECT_EQ(t->Texel(0, 0), c.topLeft);
        EXPECT_EQ(t->Texel(2, 1), c.bottomRight);
        EXPECT_EQ(t->Raster().texels[0], c.topLeft);
        EXPECT_EQ(t->Raster().width, 3);
    }
}

TEST_F(TextureFiles, FailuresGiveResultCodesAndNoTexture) {
    std::ofstream(dir_ / "text.bmp") << "not a bitmap at all";
    ASSERT_TRUE(Picture(QImage::Format_RGB888).save(QString::fromStdString((dir_ / "whole.bmp").string()), "BMP"));
    {
        std::ifstream in(dir_ / "whole.bmp", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(dir_ / "cut.bmp", std::ios::binary) << bytes.substr(0, 20);
    }
    struct Case {
        std::string name;
        rm::Result expected;
    } cases[] = {{"missing.bmp", D3DRMERR_FILENOTFOUND},
                 {(dir_ / "sub" / "missing.bmp").string(), D3DRMERR_FILENOTFOUND},
                 {"sub", D3DRMERR_FILENOTFOUND},  // a folder is no file
                 {"text.bmp", D3DRMERR_BADFILE},
                 {"cut.bmp", D3DRMERR_BADFILE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<rm::Texture> t;
        EXPECT_EQ(rm::Texture::Load(c.name, &t), c.expected);
        EXPECT_EQ(t, nullptr);
    }
    EXPECT_EQ(rm::Texture::Load("whole.bmp", nullptr), D3DRMERR_BADVALUE);
}

}  // namespace
