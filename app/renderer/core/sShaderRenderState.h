#pragma once

#include "app/renderer/core/IClonable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace app::renderer {

// Codes of the render-state fields, as stored (one byte each) and as named by the ".shader"
// keywords. Depth functions follow the OpenGL comparison order (GL value = 0x200 + code).
enum class DepthFunc : std::uint8_t {
    Never = 0,
    Less = 1,
    Equal = 2,
    LessEqual = 3,
    Greater = 4,
    NotEqual = 5,
    GreaterEqual = 6,
    Always = 7,
};

// Read as a signed byte when it is applied.
enum class BlendFunc : std::int8_t {
    Zero = 0,
    One = 1,
    SourceColor = 2,
    OneMinusSourceColor = 3,
    DestinationColor = 4,
    OneMinusDestinationColor = 5,
    SourceAlpha = 6,
    OneMinusSourceAlpha = 7,
    DestinationAlpha = 8,
    OneMinusDestinationAlpha = 9,
};

enum class CullFace : std::uint8_t { Back = 0, Front = 1, Both = 2 };

enum class FrontFace : std::uint8_t { Cw = 0, Ccw = 1 };

struct sShaderRenderStateOverride;

// The fixed-function state a shader program draws with, declared by its ".shader" file. With
// the defaults, clockwise triangles are the front faces and back faces are culled.
struct sShaderRenderState : public IClonable
{
    bool shaded = false; // tells the pipelines the object takes part in lit passes
    bool depthTest = true;
    bool writeDepth = true;
    DepthFunc depthFunc = DepthFunc::Less;
    bool opaque = true; // false: blending with `blendFunc`
    // Source colour, destination colour, source alpha, destination alpha factors.
    std::array<BlendFunc, 4> blendFunc { BlendFunc::One, BlendFunc::Zero, BlendFunc::One,
        BlendFunc::Zero };
    std::array<bool, 4> colorMask { true, true, true, true }; // red, green, blue, alpha
    bool culling = true;
    CullFace cullFace = CullFace::Back;
    FrontFace frontFace = FrontFace::Cw;

    std::shared_ptr<IClonable> clone() const override;

    // A new record with the defaults.
    static std::shared_ptr<sShaderRenderState> create();
    // The one process-wide record with the defaults, made on first use; never change it.
    static std::shared_ptr<sShaderRenderState> defaultState();
    // Copies every field that `overrides` sets onto `state`.
    static void apply(const sShaderRenderStateOverride &overrides, sShaderRenderState &state);
};

using RenderStatePtr = std::shared_ptr<sShaderRenderState>;

// A clone of `state`; null for a null state.
RenderStatePtr cloneRenderState(const RenderStatePtr &state);

// A partial render state that a program lays over the state its file declared; a
// default-constructed record sets nothing.
struct sShaderRenderStateOverride
{
    std::optional<bool> shaded;
    std::optional<bool> depthTest;
    std::optional<bool> writeDepth;
    std::optional<bool> opaque;
    std::optional<bool> culling;
    std::optional<CullFace> cullFace;
    std::optional<DepthFunc> depthFunc;
    std::optional<FrontFace> frontFace;
    std::optional<std::array<BlendFunc, 4>> blendFunc;
    std::optional<std::array<bool, 4>> colorMask;

    bool isEmpty() const;
};

} // namespace app::renderer
