/*
 * Answers each creating call in the same order: an armed failure first, then the argument checks,
 * then the factory of the class that is wanted. FailNext and Failing share failures_, which holds
 * at most one entry per kind of call, and an entry is gone once it has been reported. Folders
 * added here go to the process-wide SearchPath, so other Root objects see them too.
 */
#include "rm/Root.h"

#include "rm/SearchPath.h"

namespace rm {

std::shared_ptr<Root> Root::Create() { return std::make_shared<Root>(Key{}); }

Result Root::CreateFrame(Frame* parent, std::shared_ptr<Frame>* out) {
    // An armed failure is used up here even when out is null, because it is looked at first.
    if (Result f; Failing(RootCall::CreateFrame, &f)) return f;
    if (!out) return D3DRMERR_BADVALUE;
    *out = Frame::Create(parent);
    return D3DRM_OK;
}

Result Root::CreateMesh(std::shared_ptr<Mesh>* out) {
    if (Result f; Failing(RootCall::CreateMesh, &f)) return f;
    if (!out) return D3DRMERR_BADVALUE;
    *out = Mesh::Create();
    return D3DRM_OK;
}

Result Root::CreateMeshBuilder(std::shared_ptr<MeshBuilder>* out) {
    if (Result f; Failing(RootCall::CreateMeshBuilder, &f)) return f;
    if (!out) return D3DRMERR_BADVALUE;
    *out = MeshBuilder::Create();
    return D3DRM_OK;
}

Result Root::CreateLightRGB(D3DRMLIGHTTYPE type, float r, float g, float b, std::shared_ptr<Light>* out) {
    if (Result f; Failing(RootCall::CreateLight, &f)) return f;
    // D3DRMLIGHT_PARALLELPOINT (4) is the highest kind, so a cast value of 5 or more is refused.
    if (!out || std::uint32_t(type) > std::uint32_t(D3DRMLIGHT_PARALLELPOINT)) return D3DRMERR_BADVALUE;
    *out = Light::CreateRGB(type, r, g, b);
    return D3DRM_OK;
}

Result Root::LoadTexture(const std::string& nameOrPath, std::shared_ptr<Texture>* out) {
    if (Result f; Failing(RootCall::LoadTexture, &f)) return f;
    return Texture::Load(nameOrPath, out);
}

Result Root::CreateDevice(int width, int height, std::uint32_t colorModel, std::shared_ptr<Device>* out,
                          unsigned threads) {
    if (Result f; Failing(RootCall::CreateDevice, &f)) return f;
    return Device::Create(width, height, colorModel, out, threads);
}

Result Root::CreateViewport(std::shared_ptr<Device> device, std::shared_ptr<Frame> camera, int x, int y, int width,
                            int height, std::shared_ptr<Viewport>* out) {
    if (Result f; Failing(RootCall::CreateViewport, &f)) return f;
    return Viewport::Create(std::move(device), std::move(camera), x, y, width, height, out);
}

void Root::FailNext(RootCall call, Result result) {
    // Dropping the old entry first lets a later call replace it: E_FAIL followed by D3DRM_OK for
    // CreateMesh leaves nothing armed.
    std::erase_if(failures_, [&](const auto& f) { return f.first == call; });
    if (Failed(result)) failures_.push_back({call, result});
}

bool Root::Failing(RootCall call, Result* result) {
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->first != call) continue;
        *result = it->second;
        // The erase invalidates the iterator, so the result is copied out before it and the loop
        // is left right after.
        failures_.erase(it);
        return true;
    }
    return false;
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
