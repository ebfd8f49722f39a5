// libFuzzer target for the bitmap texture loader: the input is written to a file and loaded as the
// program loads textures. A texture that loads must hold every texel its size promises, and must draw
// as a backdrop and on a quad (texture coordinates beyond 0..1, both filters) inside its viewport.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "rm/Texture.h"
#include "rm/Viewport.h"

#include "FuzzScene.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Must;

constexpr fuzz::BorderedTarget kTarget{16, 12, 2};

// The loader reads files only: one private folder per process (libFuzzer's forks each have their own).
fs::path gDir;

void RemoveDir() {
    std::error_code ignored;
    fs::remove_all(gDir, ignored);
}

// A square facing the camera that fills most of the viewport, its texture repeated 4 x 4 from -1.5.
std::shared_ptr<rm::Mesh> Quad(std::shared_ptr<rm::Texture> texture) {
    auto mesh = rm::Mesh::Create();
    const std::uint32_t faces[] = {0, 1, 2, 0, 2, 3};
    rm::GroupIndex id = 0;
    Must(mesh->AddGroup(4, 2, 3, faces, &id), "AddGroup");
    D3DRMVERTEX v[4];
    const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = {corner[i][0] * 3, corner[i][1] * 3, 0};
        v[i].normal = {0, 0, -1};
        v[i].tu = corner[i][0] * 2 + 0.5f;
        v[i].tv = corner[i][1] * 2 + 0.5f;
        v[i].color = 0xFFFFFFFFu;
    }
    Must(mesh->SetVertices(id, 0, 4, v), "SetVertices");
    Must(mesh->SetGroupQuality(id, D3DRMRENDER_UNLITFLAT), "SetGroupQuality");
    Must(mesh->SetGroupTexture(id, std::move(texture)), "SetGroupTexture");
    return mesh;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gDir = fs::temp_directory_path() / ("plindra-texture-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(gDir);
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = gDir / "input.bmp";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            std::abort();
        }
    }
    std::shared_ptr<rm::Texture> texture;
    if (rm::Failed(rm::Texture::Load(file.string(), &texture))) return 0;

    const int w = texture->GetWidth(), h = texture->GetHeight();
    if (w <= 0 || h <= 0 || texture->Raster().texels == nullptr) std::abort();
    // Every texel is opaque: reading them all also lets the sanitizer check the buffer's size.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((texture->Texel(x, y) >> 24) != 0xFFu) std::abort();

    auto scene = rm::Frame::Create();
    auto camera = rm::Frame::Create(scene.get());
    Must(camera->SetPosition(scene.get(), {0, 0, -7}), "SetPosition");
    scene->SetSceneBackgroundImage(texture);
    auto holder = rm::Frame::Create(scene.get());
    Must(holder->AddVisual(Quad(texture)), "AddVisual");
    std::shared_ptr<rm::Device> device;
    Must(rm::Device::Create(kTarget.DeviceWidth(), kTarget.DeviceHeight(), D3DCOLOR_RGB, &device, 1),
         "Device::Create");
    std::shared_ptr<rm::Viewport> viewport;
    Must(rm::Viewport::Create(device, camera, kTarget.border, kTarget.border, kTarget.width, kTarget.height,
                              &viewport),
         "Viewport::Create");
    for (std::uint32_t filter : {D3DRMTEXTURE_NEAREST, D3DRMTEXTURE_LINEAR}) {
        Must(device->SetTextureQuality(filter), "SetTextureQuality");
        kTarget.Fill(*device);
        Must(viewport->Clear(D3DRMCLEAR_ALL), "Clear");
        Must(viewport->Render(scene.get()), "Render");
        kTarget.Check(*device, "texture filter", filter);
    }
    return 0;
}
