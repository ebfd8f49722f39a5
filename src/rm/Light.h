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

class Light {
    struct Key {};

public:
    static std::shared_ptr<Light> Create(D3DRMLIGHTTYPE type, Color color);
    // Channels in 0..1; values outside are clamped into the packed colour.
    static std::shared_ptr<Light> CreateRGB(D3DRMLIGHTTYPE type, float r, float g, float b);
    Light(Key, D3DRMLIGHTTYPE type, Color color) : type_(type), color_(color) {}

    D3DRMLIGHTTYPE GetType() const { return type_; }
    Result SetType(D3DRMLIGHTTYPE type);

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    void SetColorRGB(float r, float g, float b) { color_ = CreateColorRGB(r, g, b); }

    // Negative values give D3DRMERR_BADVALUE and change nothing.
    Result SetRange(float range);
    float GetRange() const { return range_; }
    Result SetConstantAttenuation(float v);
    Result SetLinearAttenuation(float v);
    Result SetQuadraticAttenuation(float v);
    float GetConstantAttenuation() const { return constant_; }
    float GetLinearAttenuation() const { return linear_; }
    float GetQuadraticAttenuation() const { return quadratic_; }
    Result SetUmbra(float radians);
    Result SetPenumbra(float radians);
    float GetUmbra() const { return umbra_; }
    float GetPenumbra() const { return penumbra_; }

private:
    D3DRMLIGHTTYPE type_;
    Color color_;
    float range_ = 0;
    float constant_ = 1, linear_ = 0, quadratic_ = 0;
    float umbra_ = 0.4f, penumbra_ = 0.5f;
};

}  // namespace rm
