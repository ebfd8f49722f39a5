#pragma once
// What a frame can show: a mesh (rm/Mesh.h) or a mesh builder (rm/MeshBuilder.h). Visuals are shared
// (std::shared_ptr): a frame holds one reference to each of its visuals, and a visual dies when the last
// holder lets go. Application data and destroy callbacks live here for every kind.
#include <cstdint>
#include <memory>
#include <vector>

#include "rm/Color.h"
#include "rm/Result.h"
#include "rm/Vector.h"
#include "rm/Vertex.h"

namespace rm {

class Mesh;
class MeshBuilder;
class Texture;

// Axis-aligned box in a visual's own coordinates.
struct Box {
    Vector3 min, max;
};

// One batch of triangles of a visual as the renderer and the picker see it. Pointers stay valid until
// the visual is changed.
struct VisualBatch {
    const D3DRMVERTEX* vertices = nullptr;
    std::uint32_t vertexCount = 0;
    const std::uint32_t* indices = nullptr;  // 3 per triangle
    std::uint32_t triangleCount = 0;
    std::uint32_t quality = 0;                // D3DRMRENDER_* bits
    const Texture* texture = nullptr;         // may be null
    Color tint = 0xFFFFFFFF;
    std::uint32_t group = 0;                  // group of a mesh; 0 for a builder
};

class Visual : public std::enable_shared_from_this<Visual> {
public:
    // Runs at most once, when the visual dies, in the order added.
    using DestroyCallback = void (*)(Visual* object, void* arg);

    virtual ~Visual();
    Visual(const Visual&) = delete;
    Visual& operator=(const Visual&) = delete;

    // The mesh and mesh-builder interfaces: null when the visual is not of that kind.
    virtual Mesh* AsMesh() { return nullptr; }
    virtual MeshBuilder* AsMeshBuilder() { return nullptr; }

    // D3DRMERR_BADVALUE for a null box. A visual with no vertices gives an empty box at the origin.
    virtual Result GetBox(Box* box) const = 0;

    // Appends the visual's triangle batches (groups without faces are left out).
    virtual void GetBatches(std::vector<VisualBatch>& out) const = 0;

    // Untyped application data; the visual neither owns nor frees it.
    void SetAppData(void* data) { appData_ = data; }
    void* GetAppData() const { return appData_; }

    // D3DRMERR_BADVALUE for a null function.
    Result AddDestroyCallback(DestroyCallback fn, void* arg);
    // Removes the first callback with this function and argument; D3DRMERR_NOTFOUND when there is none.
    Result DeleteDestroyCallback(DestroyCallback fn, void* arg);

protected:
    Visual() = default;
    // Called by the most derived destructor so that callbacks see a whole object; later calls do nothing.
    void RunDestroyCallbacks();

private:
    struct Callback {
        DestroyCallback fn;
        void* arg;
    };
    void* appData_ = nullptr;
    std::vector<Callback> callbacks_;
    bool destroyed_ = false;
};

// The box of a list of positions (empty list: a zero box).
Box BoxOfPoints(const D3DRMVERTEX* vertices, std::size_t count);

}  // namespace rm
