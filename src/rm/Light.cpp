/*
 * Creates shared lights and guards the setters that can fail: each stores a good value in the
 * light's LightRecord or returns D3DRMERR_BADVALUE and leaves the record as it was.
 */
#include "rm/Light.h"

namespace rm {

std::shared_ptr<Light> Light::Create(D3DRMLIGHTTYPE type, Color color) {
    return std::make_shared<Light>(Key{}, type, color);
}

std::shared_ptr<Light> Light::CreateRGB(D3DRMLIGHTTYPE type, float r, float g, float b) {
    return Create(type, CreateColorRGB(r, g, b));
}

Result Light::SetType(D3DRMLIGHTTYPE type) {
    // The unsigned cast lets one comparison catch both ends, as a negative value turns into a huge
    // one.
    if (std::uint32_t(type) > std::uint32_t(D3DRMLIGHT_PARALLELPOINT)) return D3DRMERR_BADVALUE;
    record_.type = type;
    return D3DRM_OK;
}

namespace {
Result SetNonNegative(float v, float& field) {
    // Written as a negated >= so that NaN is refused too; v < 0 would let it through.
    if (!(v >= 0)) return D3DRMERR_BADVALUE;
    field = v;
    return D3DRM_OK;
}
}  // namespace

Result Light::SetRange(float range) { return SetNonNegative(range, record_.range); }
Result Light::SetConstantAttenuation(float v) { return SetNonNegative(v, record_.constant); }
Result Light::SetLinearAttenuation(float v) { return SetNonNegative(v, record_.linear); }
Result Light::SetQuadraticAttenuation(float v) { return SetNonNegative(v, record_.quadratic); }
Result Light::SetUmbra(float radians) { return SetNonNegative(radians, record_.umbra); }
Result Light::SetPenumbra(float radians) { return SetNonNegative(radians, record_.penumbra); }

}  // namespace rm
