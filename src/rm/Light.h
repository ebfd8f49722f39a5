#pragma once
// A light of one of the five kinds. It shines from its frame: point, spot and parallel-point lights
// sit at the frame's origin, directional and spot lights shine along the frame's +z. Defaults are those
// of the platform: range 0 (unlimited), attenuation constant 1, linear 0, quadratic 0, spot umbra 0.4 and
// penumbra 0.5 radians (full cone angles). Shared: a frame holds a reference to each of its lights.
#include <memory>

#include "rm/Color.h"
#include "rm/RenderQuality.h"
#include "rm/Result.h"

namespace rm {

// What a light is, wherever its frame puts it: held once, by the light, and read as it is by the renderer.
struct LightRecord {
    D3DRMLIGHTTYPE type = D3DRMLIGHT_DIRECTIONAL;
    Color color = 0xFFFFFFFF;
    float range = 0;                                // 0 = unlimited
    float constant = 1, linear = 0, quadratic = 0;  // attenuation 1 / (c + l d + q d^2)
    float umbra = 0.4f, penumbra = 0.5f;            // spot: full cone angles in radians
};

class Light {
    struct Key {};

public:
    static std::shared_ptr<Light> Create(D3DRMLIGHTTYPE type, Color color);
    // Channels in 0..1; values outside are clamped into the packed colour.
    static std::shared_ptr<Light> CreateRGB(D3DRMLIGHTTYPE type, float r, float g, float b);
    Light(Key, D3DRMLIGHTTYPE type, Color color) {
        record_.type = type;
        record_.color = color;
    }

    const LightRecord& Record() const { return record_; }

    D3DRMLIGHTTYPE GetType() const { return record_.type; }
    Result SetType(D3DRMLIGHTTYPE type);

    Color GetColor() const { return record_.color; }
    void SetColor(Color color) { record_.color = color; }
    void SetColorRGB(float r, float g, float b) { record_.color = CreateColorRGB(r, g, b); }

    // Negative values give D3DRMERR_BADVALUE and change nothing.
    Result SetRange(float range);
    float GetRange() const { return record_.range; }
    Result SetConstantAttenuation(float v);
    Result SetLinearAttenuation(float v);
    Result SetQuadraticAttenuation(float v);
    float GetConstantAttenuation() const { return record_.constant; }
    float GetLinearAttenuation() const { return record_.linear; }
    float GetQuadraticAttenuation() const { return record_.quadratic; }
    Result SetUmbra(float radians);
    Result SetPenumbra(float radians);
    float GetUmbra() const { return record_.umbra; }
    float GetPenumbra() const { return record_.penumbra; }

private:
    LightRecord record_;
};

}  // namespace rm
