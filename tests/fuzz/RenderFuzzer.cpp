// libFuzzer target for the render path: a skin the reader accepts (text or binary mesh), placed on a standard skeleton and
// drawn into a 64 x 48 viewport with every fill, shade and lighting mode. The input's last three bytes
// choose yaw, pitch (1.5 degree steps) and switches: skeleton, pose mode, filtering, dither, colour
// model, a translucent group, a point and a spot light, the backdrop. Nothing may reach an undefined
// float-to-integer conversion, touch memory outside the buffers or a pixel outside the viewport.
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rm/Frame.h"
#include "rm/Light.h"
#include "rm/Root.h"
#include "rm/Texture.h"
#include "scene/DefaultScene.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"
#include "ui/ErrorBox.h"
#include "FuzzScene.h"
#include "FuzzSkin.h"

namespace {

using fuzz::Must;

void Must(const scene::Outcome& outcome) { Must(outcome.result, scene::StepName(outcome.step)); }

constexpr fuzz::BorderedTarget kTarget{64, 48, 4};

// Bits of the switch byte.
enum : std::uint8_t {
    kChild = 1,
    kPose = 2,
    kLinear = 4,
    kDither = 8,
    kMono = 16,
    kTranslucent = 32,
    kPointAndSpot = 64,
    kBackdrop = 128,
};

std::shared_ptr<rm::Texture> SmallTexture() {
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | std::uint32_t(x * 50) << 16 | std::uint32_t(y * 120) << 8 | 0x40u);
    std::shared_ptr<rm::Texture> t;
    Must(rm::Texture::FromImage(image, &t), "Texture::FromImage");
    return t;
}

std::shared_ptr<rm::Texture> gTexture;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    skel::buildSkeletons();
    // Messages are expected for bad input; keep them off the fuzzer's output.
    ui::SetErrorPresenter([](const std::string&, const std::string&) {});
    gTexture = SmallTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // The text reader ignores what follows the vertices, so the last bytes steer without changing the skin;
    // a binary mesh ends at its last vertex, and is read without them when it does not read with them.
    const float yaw = float(data[size - 3]) * 1.5f, pitch = float(data[size - 2]) * 1.5f;
    const std::uint8_t switches = data[size - 1];
    std::unique_ptr<skin::SkinRecord> record = fuzz::AcceptedSkin(data, size, 3);
    if (!record) return 0;
    skin::UseStandardSkeleton(*record, (switches & kChild) == 0);
    record->poseMode = (switches & kPose) ? 1 : 0;
    skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));

    // The tool's scene without the files it would read for every input: no marker, no talvex.bmp.
    auto root = rm::Root::Create();
    scene::DefaultScene s;
    Must(scene::BuildDefaultScene(*root, {.marker = false, .backdrop = false}, &s));
    if (switches & kPointAndSpot) {
        auto lamp = rm::Frame::Create(s.scene.get());
        Must(lamp->SetPosition(s.scene.get(), {1, 1, -2}), "SetPosition");
        Must(lamp->SetOrientation(s.scene.get(), {-0.5f, -0.5f, 1}, {0, 1, 0}), "SetOrientation");
        Must(lamp->AddLight(rm::Light::CreateRGB(D3DRMLIGHT_POINT, 0.6f, 0.3f, 0.2f)), "AddLight");
        Must(lamp->AddLight(rm::Light::CreateRGB(D3DRMLIGHT_SPOT, 0.2f, 0.5f, 0.9f)), "AddLight");
    }
    if (switches & kBackdrop) s.scene->SetSceneBackgroundImage(gTexture);

    scene::ViewSettings settings;
    settings.width = kTarget.width;
    settings.height = kTarget.height;
    settings.margin = kTarget.border;
    settings.colorModel = (switches & kMono) ? D3DCOLOR_MONO : D3DCOLOR_RGB;
    settings.dither = (switches & kDither) != 0;
    settings.textureQuality = (switches & kLinear) ? D3DRMTEXTURE_LINEAR : D3DRMTEXTURE_NEAREST;
    settings.threads = 1;
    scene::View view;
    Must(scene::CreateDefaultView(*root, s.camera, settings, &view));

    // The reader has checked every index, so the mesh must take the skin as it is.
    scene::SkinMesh mesh;
    Must(scene::AddSkinMesh(*root, *s.scene, *record, {D3DRMRENDER_GOURAUD, gTexture, yaw, pitch}, &mesh));
    if (switches & kTranslucent) Must(mesh.mesh->SetGroupColor(mesh.group, 0x80FFC0A0u), "SetGroupColor");

    for (std::uint32_t fill : {D3DRMFILL_POINTS, D3DRMFILL_WIREFRAME, D3DRMFILL_SOLID}) {
        for (std::uint32_t shade : {D3DRMSHADE_FLAT, D3DRMSHADE_GOURAUD, D3DRMSHADE_PHONG}) {
            for (std::uint32_t light : {D3DRMLIGHT_ON, D3DRMLIGHT_OFF}) {
                const std::uint32_t quality = fill | shade | light;
                Must(mesh.mesh->SetGroupQuality(mesh.group, quality), "SetGroupQuality");
                kTarget.Fill(*view.device);
                Must(scene::DrawFrame(*s.scene, view));
                kTarget.Check(*view.device, "quality", quality);
            }
        }
    }
    return 0;
}
