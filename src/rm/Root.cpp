#include "rm/Root.h"

#include "rm/SearchPath.h"

namespace rm {

std::shared_ptr<Root> Root::Create() { return std::make_shared<Root>(Key{}); }

Result Root::CreateFrame(Frame* parent, std::shared_ptr<Frame>* out) {
    if (!out) return D3DRMERR_BADVALUE;
    *out = Frame::Create(parent);
    return D3DRM_OK;
}

Result Root::CreateMesh(std::shared_ptr<Mesh>* out) {
    if (!out) return D3DRMERR_BADVALUE;
    *out = Mesh::Create();
    return D3DRM_OK;
}

Result Root::CreateMeshBuilder(std::shared_ptr<MeshBuilder>* out) {
    if (!out) return D3DRMERR_BADVALUE;
    *out = MeshBuilder::Create();
    return D3DRM_OK;
}

Result Root::CreateLightRGB(D3DRMLIGHTTYPE type, float r, float g, float b, std::shared_ptr<Light>* out) {
    if (!out || std::uint32_t(type) > std::uint32_t(D3DRMLIGHT_PARALLELPOINT)) return D3DRMERR_BADVALUE;
    *out = Light::CreateRGB(type, r, g, b);
    return D3DRM_OK;
}

Result Root::LoadTexture(const std::string& nameOrPath, std::shared_ptr<Texture>* out) {
    return Texture::Load(nameOrPath, out);
}

Result Root::CreateDevice(int width, int height, std::uint32_t colorModel, std::shared_ptr<Device>* out) {
    return Device::Create(width, height, colorModel, out);
}

Result Root::CreateViewport(std::shared_ptr<Device> device, std::shared_ptr<Frame> camera, int x, int y, int width,
                            int height, std::shared_ptr<Viewport>* out) {
    return Viewport::Create(std::move(device), std::move(camera), x, y, width, height, out);
}

Result Root::AddSearchPath(const std::string& folder) {
    if (folder.empty()) return D3DRMERR_BADVALUE;
    SearchPath::AddSearchPath(folder);
    return D3DRM_OK;
}

Result Root::SetDefaultTextureColors(std::uint32_t colors) {
    textureColors_ = colors;
    return D3DRM_OK;
}

Result Root::SetDefaultTextureShades(std::uint32_t shades) {
    textureShades_ = shades;
    return D3DRM_OK;
}

}  // namespace rm
