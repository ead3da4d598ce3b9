#pragma once
// ShaderSources: the GLSL of every render pass, as chunks for ComposeShader.
//
// Every chunk keeps to what GLSL 3.30 core and GLSL ES 3.00 both accept: no layout(binding), no
// texture gather, no double, no implicit int-to-float conversions, explicit float literals; inputs
// and outputs with layout(location) only where ES allows it (vertex inputs, fragment output).
// The shared uniform block "Frame" (camera, lights, fog) is declared once in kFrameBlock and mirrored
// by FrameUniforms in Renderer.cpp (std140: vec4 and mat4 members only, in the same order).

#include <string_view>

namespace engine::shaders {

extern const std::string_view kFrameBlock;    // uniform block Frame (both stages)
extern const std::string_view kColorHelpers;  // sRGB decode, output encode with a soft shoulder, fog
extern const std::string_view kSpotLightsOn;  // "#define SPOT_LIGHTS": put before kLighting for spot lights
extern const std::string_view kLighting;      // Shade(): sun, hemisphere ambient, spot lights, rim
extern const std::string_view kSdfText;       // SdfTextColor(): fill and outline from the glyph atlas

extern const std::string_view kMeshVertex;
extern const std::string_view kMeshFragment;
extern const std::string_view kMeshVertexLitVertex;  // needs kLighting in the vertex stage
extern const std::string_view kMeshVertexLitFragment;
extern const std::string_view kSkyVertex;
extern const std::string_view kSkyFragment;
extern const std::string_view kWaterVertex;
extern const std::string_view kWaterFragment;
extern const std::string_view kShadowVertex;
extern const std::string_view kShadowFragment;
extern const std::string_view kParticleVertex;
extern const std::string_view kParticleFragment;
extern const std::string_view kLabelVertex;
extern const std::string_view kLabelFragment;
extern const std::string_view kOverlayGlyphsOn;  // before kOverlayFragment: the text program
extern const std::string_view kOverlayShapesOn;  // before kOverlayFragment: the plain shapes' program
extern const std::string_view kOverlayVertex;
extern const std::string_view kOverlayFragment;

}  // namespace engine::shaders
