#pragma once

#include <cstdint>

#include "engine/assets/field_codec.h"
#include "engine/math/vec.h"

namespace engine {

// The particle systems' own small random source: fast, and seeded per system so a headless
// run draws the same particles every time.
class ParticleRandom {
  public:
    explicit ParticleRandom(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed) { state_ = seed ? seed : 0x9e3779b9u; }
    // Uniform in [0, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ >> 8) * (1.0f / 16777216.0f);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    uint32_t state_;
};

// A per-particle value: a constant, or drawn uniformly between two for each particle.
// In assets: 2.5 or [1, 3].
struct MinMaxFloat {
    float min = 0, max = 0;

    constexpr MinMaxFloat() = default;
    constexpr MinMaxFloat(float value) : min(value), max(value) {}
    constexpr MinMaxFloat(float a, float b) : min(a), max(b) {}

    float Sample(ParticleRandom& random) const { return min == max ? min : random.Range(min, max); }
    constexpr bool operator==(const MinMaxFloat&) const = default;
};

// A per-particle colour: one colour, or a random blend between two.
// In assets: a colour ("#ffcc00", [1, 0.8, 0, 1]) or {"randomBetween": [colour, colour]}.
struct MinMaxColor {
    Color a{1, 1, 1, 1}, b{1, 1, 1, 1};

    constexpr MinMaxColor() = default;
    constexpr MinMaxColor(Color c) : a(c), b(c) {}
    constexpr MinMaxColor(Color first, Color second) : a(first), b(second) {}

    Color Sample(ParticleRandom& random) const {
        return a == b ? a : Color::Lerp(a, b, random.Next());
    }
};

template <>
struct FieldCodec<MinMaxFloat> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, MinMaxFloat& out, ApplyContext&);
};

template <>
struct FieldCodec<MinMaxColor> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, MinMaxColor& out, ApplyContext& apply);
};

}  // namespace engine
