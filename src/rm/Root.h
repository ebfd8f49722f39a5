#pragma once
// The layer's root object: makes frames, meshes, builders, lights, textures, devices and viewports, and
// extends the data-file search path. Each Create* gives the caller its own reference in *out; a parent
// given to CreateFrame holds one as well. A null out is D3DRMERR_BADVALUE.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Light.h"
#include "rm/Mesh.h"
#include "rm/MeshBuilder.h"
#include "rm/Texture.h"
#include "rm/Viewport.h"

namespace rm {

// The calls of Root that FailNext can make fail.
enum class RootCall { CreateFrame, CreateMesh, CreateMeshBuilder, CreateLight, LoadTexture, CreateDevice, CreateViewport };

class Root {
    struct Key {};

public:
    static std::shared_ptr<Root> Create();
    explicit Root(Key) {}

    Result CreateFrame(Frame* parent, std::shared_ptr<Frame>* out);
    Result CreateMesh(std::shared_ptr<Mesh>* out);
    Result CreateMeshBuilder(std::shared_ptr<MeshBuilder>* out);
    Result CreateLightRGB(D3DRMLIGHTTYPE type, float r, float g, float b, std::shared_ptr<Light>* out);
    // As rm::Texture::Load.
    Result LoadTexture(const std::string& nameOrPath, std::shared_ptr<Texture>* out);
    // As rm::Device::Create.
    Result CreateDevice(int width, int height, std::uint32_t colorModel, std::shared_ptr<Device>* out,
                        unsigned threads = 0);
    // As rm::Viewport::Create.
    Result CreateViewport(std::shared_ptr<Device> device, std::shared_ptr<Frame> camera, int x, int y, int width,
                          int height, std::shared_ptr<Viewport>* out);
    // Appends a folder to rm::SearchPath. D3DRMERR_BADVALUE for an empty one.
    Result AddSearchPath(const std::string& folder);

    // Kept for the callers that set them; textures here are always drawn in full colour.
    Result SetDefaultTextureColors(std::uint32_t colors);
    Result SetDefaultTextureShades(std::uint32_t shades);
    std::uint32_t GetDefaultTextureColors() const { return textureColors_; }
    std::uint32_t GetDefaultTextureShades() const { return textureShades_; }

    // Makes the next call of that kind fail with result (nothing is made, *out untouched), so callers can
    // try their failure paths. A success code disarms it.
    void FailNext(RootCall call, Result result);

private:
    // The armed failure for call, once.
    bool Failing(RootCall call, Result* result);
    std::vector<std::pair<RootCall, Result>> failures_;
    std::uint32_t textureColors_ = 0;
    std::uint32_t textureShades_ = 0;
};

}  // namespace rm
