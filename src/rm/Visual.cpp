/*
 * Keeps a visual's destroy callbacks in the order they were added and hands each one the dying
 * visual, and works out the bounding box of a vertex array.
 */
#include "rm/Visual.h"

#include <algorithm>

namespace rm {

Visual::~Visual() { RunDestroyCallbacks(); }

Result Visual::AddDestroyCallback(DestroyCallback fn, void* arg) {
    if (!fn) return D3DRMERR_BADVALUE;
    callbacks_.push_back({fn, arg});
    return D3DRM_OK;
}

Result Visual::DeleteDestroyCallback(DestroyCallback fn, void* arg) {
    auto it = std::find_if(callbacks_.begin(), callbacks_.end(),
                           [&](const Callback& c) { return c.fn == fn && c.arg == arg; });
    if (it == callbacks_.end()) return D3DRMERR_NOTFOUND;
    callbacks_.erase(it);
    return D3DRM_OK;
}

void Visual::RunDestroyCallbacks() {
    if (destroyed_) return;
    destroyed_ = true;
    // Moving the list out first lets a callback add or delete entries on this visual without
    // disturbing the loop.
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (const auto& c : callbacks) c.fn(this, c.arg);
}

Box BoxOfPoints(const D3DRMVERTEX* vertices, std::size_t count) {
    if (count == 0 || !vertices) return {};
    // Starting from the first vertex, not from zero, keeps the origin out: a lone point at (5, 5,
    // 5) gives min = max = (5, 5, 5).
    Box b{vertices[0].position, vertices[0].position};
    for (std::size_t i = 1; i < count; ++i) {
        const Vector3 p = vertices[i].position;
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

}  // namespace rm
