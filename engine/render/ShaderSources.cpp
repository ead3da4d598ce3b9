/*
 * Holds the GLSL text of the mesh, sky, water, blob shadow, particle, label and overlay programs
 * as strings to be joined into whole shaders. GLSL resolves names from the top down, so the frame
 * block goes first, then the colour helpers that read it, then the lighting, then a pass's own
 * code. No chunk carries a #version line, which has to come ahead of them all. A fragment shader's
 * inputs must match its vertex shader's outputs by name and type. Shaders write gamma-encoded
 * colour themselves, so a target that encodes on write would brighten everything twice.
 */
#include "engine/render/ShaderSources.h"

namespace engine::shaders {

// [SECTION] Shared chunks

const std::string_view kFrameBlock = R"glsl(
#define MAX_SPOT_LIGHTS 4
layout(std140) uniform Frame {
  mat4 uView;
  mat4 uProj;
  mat4 uViewProj;
  vec4 uCameraPos;       // xyz position, w time in seconds
  vec4 uCameraRight;     // xyz
  vec4 uCameraUp;        // xyz
  vec4 uCameraForward;   // xyz
  vec4 uSunDir;          // xyz towards the sun (unit), w wrap 0..1
  vec4 uSunColor;        // rgb linear, times intensity
  vec4 uSkyAmbient;      // rgb linear, times intensity
  vec4 uGroundAmbient;   // rgb linear, times intensity
  vec4 uFogColor;        // rgb linear, w amount
  vec4 uFogParams;       // x start, y 1 / (end - start), z rim strength, w spot light count
  vec4 uSpotPosRange[MAX_SPOT_LIGHTS];   // xyz position, w 1 / range
  vec4 uSpotDirCos[MAX_SPOT_LIGHTS];     // xyz direction (unit), w cosine of the outer half angle
  vec4 uSpotColor[MAX_SPOT_LIGHTS];      // rgb linear times intensity, w 1 / (cos inner - cos outer)
  vec4 uShadowColor;     // rgb sRGB
  vec4 uScreen;          // xy drawable size in pixels
};
)glsl";

// Needs kFrameBlock ahead of it, even in a program that only wants the gamma functions, because
// ApplyFog reads the camera and fog members. The max before each pow matters: GLSL leaves pow
// undefined for a negative base. RollOff meets the unchanged part at 0.8 with the same slope, so
// no edge shows: a linear 1.0 has 0.2 over the knee, which becomes 0.2 / (1 + 1) = 0.1, giving
// 0.9. Fog grows linearly: with start 10, end 30 and amount 0.3, a point 20 away gets 0.5 * 0.3 =
// 0.15 of the fog colour.
const std::string_view kColorHelpers = R"glsl(
vec3 SrgbToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 LinearToSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

// Linear light values up to 0.8 pass unchanged, brighter ones roll off smoothly towards 1 instead
// of clipping.
vec3 RollOff(vec3 c) {
  const float knee = 0.8;
  vec3 over = max(c - vec3(knee), vec3(0.0));
  return min(c, vec3(knee)) + over / (vec3(1.0) + over / (1.0 - knee));
}

// Linear light to the framebuffer: the roll-off, then the gamma encode.
vec3 EncodeOutput(vec3 c) { return LinearToSrgb(RollOff(c)); }

vec3 ApplyFog(vec3 color, vec3 worldPos) {
  float distance = length(worldPos - uCameraPos.xyz);
  float f = clamp((distance - uFogParams.x) * uFogParams.y, 0.0, 1.0) * uFogColor.w;
  return mix(color, uFogColor.rgb, f);
}
)glsl";

// Shade tests this with #ifdef, so only its being defined counts, not the value 1. The
// preprocessor works from the top down: placed after kLighting it would still compile, but the
// loop would already be gone and the spot lights would silently add nothing, whatever count
// uFogParams.w holds.
const std::string_view kSpotLightsOn = "#define SPOT_LIGHTS 1\n";

// Expects n to have unit length and all colours to be linear. With wrap 1, a surface at right
// angles to the sun gets (0 + 1) / 2 squared, 0.25; with wrap 0 it gets none. A spot fades to
// exactly zero at its range, and at half range keeps (1 - 0.25) squared, about 0.56. Its cone term
// is 0 at the outer angle and 1 at the inner one, then smoothed. Facing lets light reach slightly
// past the edge, down to a dot product of -0.3. The 1e-4 floor avoids dividing by zero at the
// light itself, and adding 0.5 rounds the float count.
const std::string_view kLighting = R"glsl(
// Soft stylised lighting in linear space: wrapped sun (wrap 1 is Valve's half-Lambert), hemisphere
// ambient, up to MAX_SPOT_LIGHTS cones (compiled in only with SPOT_LIGHTS: a software rasteriser
// pays for the loop on every pixel even when it runs no turn), and a rim on silhouettes.
vec3 Shade(vec3 albedo, vec3 n, vec3 worldPos) {
  float wrap = uSunDir.w;
  float sun = max((dot(n, uSunDir.xyz) + wrap) / (1.0 + wrap), 0.0);
  sun = pow(sun, 1.0 + wrap);
  vec3 light = mix(uGroundAmbient.rgb, uSkyAmbient.rgb, n.y * 0.5 + 0.5) + uSunColor.rgb * sun;

#ifdef SPOT_LIGHTS
  // Bounded by the frame's count. Mesa's llvmpipe compiles this loop's body for every light the
  // block can hold whatever the bound (MAX_SPOT_LIGHTS 8 took it 1.2-1.6 s, 4 about 0.7 s, with
  // a fresh shader cache), which is why the block holds only 4.
  int spots = min(int(uFogParams.w + 0.5), MAX_SPOT_LIGHTS);
  for (int i = 0; i < spots; ++i) {
    vec3 toLight = uSpotPosRange[i].xyz - worldPos;
    float distance = length(toLight);
    vec3 l = toLight / max(distance, 1e-4);
    float x = distance * uSpotPosRange[i].w;
    float attenuation = clamp(1.0 - x * x, 0.0, 1.0);
    attenuation *= attenuation;
    float cone = clamp((dot(-l, uSpotDirCos[i].xyz) - uSpotDirCos[i].w) * uSpotColor[i].w, 0.0, 1.0);
    cone = cone * cone * (3.0 - 2.0 * cone);
    float facing = max((dot(n, l) + 0.3) / 1.3, 0.0);
    light += uSpotColor[i].rgb * (attenuation * cone * facing);
  }
#endif

  vec3 color = albedo * light;
  vec3 toEye = normalize(uCameraPos.xyz - worldPos);
  float edge = 1.0 - max(dot(n, toEye), 0.0);
  float rim = edge * edge * edge * uFogParams.z;
  return color + rim * (uSkyAmbient.rgb + albedo) * 0.5;
}
)glsl";

// Works in the fragment stage only, since fwidth needs neighbouring pixels; that derivative keeps
// the edge about as soft on screen at any text size. The 1/255 floor keeps the smoothstep limits
// apart where sd is flat, as equal limits are undefined. With outlineEdge 0.3 and w 0.05, an sd of
// 0.4 lies below the fill's 0.45 and above the ring's 0.35, so it takes the pure outline colour.
// Fill and outline are mixed before the outer alpha is applied, so no background shows between
// them. The test against 0.499 leaves room for rounding in a passed 0.5.
const std::string_view kSdfText = R"glsl(
// Glyph atlas value sd: 0.5 on the outline, 1 deep inside. outlineEdge < 0.5 draws an outline
// ring out to that value; 0.5 or more means no outline.
vec4 SdfTextColor(float sd, vec4 fill, vec4 outline, float outlineEdge) {
  float w = max(fwidth(sd) * 0.7, 1.0 / 255.0);
  float inside = smoothstep(0.5 - w, 0.5 + w, sd);
  if (outlineEdge >= 0.499) return vec4(fill.rgb, fill.a * inside);
  float outer = smoothstep(outlineEdge - w, outlineEdge + w, sd);
  vec4 c = mix(outline, fill, inside);
  return vec4(c.rgb, c.a * outer);
}
)glsl";

// [SECTION] Meshes

const std::string_view kMeshVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;  // linear (GpuMesh decodes the mesh's sRGB colours)
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)glsl";

// Needs the frame block, colour helpers and kLighting ahead of it. The texel is multiplied in as
// linear light without a decode, so sampling has to deliver linear values. Interpolation shortens
// normals, hence the normalize, and back faces turn theirs round so that the visible side is the
// one lit. A mirroring model matrix reverses the winding, so the front-face setting must reverse
// with it or the outside would be lit as the inside. Glow is added before the fog and so fades
// with distance. A lit linear 1.0 rolls off to 0.9 and is written as about 0.95, an unlit one
// stays 1.0.
const std::string_view kMeshFragment = R"glsl(
uniform vec4 uColor;   // rgb linear, a alpha
uniform vec4 uFlags;   // x lit, y emissive strength, z textured
uniform sampler2D uTexture;
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = uColor * vColor;
  if (uFlags.z > 0.5) base *= texture(uTexture, vUv);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  bool lit = uFlags.x > 0.5;
  vec3 color = lit ? Shade(base.rgb, n, vWorldPos) : base.rgb;
  color += base.rgb * uFlags.y;
  color = ApplyFog(color, vWorldPos);
  // Unlit surfaces show their colour exactly; lit ones roll off their highlights. One gamma encode
  // for both: a software rasteriser runs both sides of a choice, and the encode is the dear part.
  if (lit) color = RollOff(color);
  fragColor = vec4(LinearToSrgb(color), base.a);
}
)glsl";

// Lit in the vertex shader: the whole colour (lighting, glow, fog, roll-off, gamma encode) per
// vertex, so each pixel only takes the interpolated colour. The game's low-poly surfaces have a
// normal per face, where this is the same light as per pixel but for the rim and fog drifting
// linearly across a face; on a software rasteriser it is the difference between the cheapest and a
// dear fragment shader. Not for textured, double-sided or spot-lit draws (MeshPass.h).
const std::string_view kMeshVertexLitVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;  // linear (GpuMesh decodes the mesh's sRGB colours)
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;   // rgb linear, a alpha
uniform vec4 uFlags;   // x lit, y emissive strength
out vec4 vColor;       // sRGB, alpha
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  gl_Position = uViewProj * world;
  vec4 base = uColor * aColor;
  bool lit = uFlags.x > 0.5;
  vec3 color = lit ? Shade(base.rgb, normalize(uNormalMatrix * aNormal), world.xyz) : base.rgb;
  color += base.rgb * uFlags.y;
  color = ApplyFog(color, world.xyz);
  if (lit) color = RollOff(color);
  vColor = vec4(LinearToSrgb(color), base.a);
}
)glsl";

// Pairs with kMeshVertexLitVertex, whose vColor is already gamma-encoded; encoding it here again
// would turn a linear 0.5 from 0.73 into 0.87. kMeshVertex also has a vec4 output called vColor,
// but a linear and unlit one, so that pairing would link without an error and show wrong colours.
// It uses no shared chunk.
const std::string_view kMeshVertexLitFragment = R"glsl(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)glsl";

// [SECTION] Sky

const std::string_view kSkyVertex = R"glsl(
out vec2 vUv;
void main() {
  // One triangle covering the screen, from the vertex index alone, on the far plane: drawn after
  // the opaque surfaces with the depth test, it shades only the pixels nothing else covered.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)glsl";

// The visible part of the triangle spans vUv 0 to 1, bottom to top, and the clamp catches any
// overshoot from interpolation. The smoothed t flattens the gradient at both ends: a quarter of
// the way up it is 0.0625 * 2.5, about 0.16. Both colours are sRGB, mixed and written as they are,
// without the encode. The noise shifts a pixel by at most half an 8-bit step, enough to make
// neighbours round differently; it depends on the pixel's position alone, so the pattern stands
// still from frame to frame.
const std::string_view kSkyFragment = R"glsl(
uniform vec4 uSkyTop;     // sRGB
uniform vec4 uSkyBottom;  // sRGB
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
  float t = clamp(vUv.y, 0.0, 1.0);
  vec3 c = mix(uSkyBottom.rgb, uSkyTop.rgb, t * t * (3.0 - 2.0 * t));
  // A little noise keeps the long gradient from banding.
  float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
  fragColor = vec4(c + (noise - 0.5) / 255.0, 1.0);
}
)glsl";

// [SECTION] Water

// The sea is most of the screen, so the fragment shader does only what needs a pixel's precision
// (the sharp band, foam and ring edges, sun glints on the fine ripples) and the vertex shader the
// rest, on the polar grid (WaterPass.h): colours, where the lines lie, the big waves' slope, the
// reflection of the sky, the fog. The grid is fine by the shore and its cells stay small on screen
// further out, so those smooth terms interpolate well.
const std::string_view kWaterVertex = R"glsl(
layout(location = 0) in vec3 aPosition;  // x, z: offset from the centre, metres; y: the angle about the centre, radians
uniform vec4 uWaterCenter;               // xy world XZ of the centre, z rest height, w time
uniform vec4 uWaterShallow;              // rgb linear, w shore radius
uniform vec4 uWaterDeep;                 // rgb linear, w band speed
uniform vec4 uWaterFoam;                 // rgb linear, w wave height
out vec2 vPlace;      // world XZ, metres
out vec3 vHalf;       // halfway between the ways to the eye and to the sun (not unit length)
out vec4 vColorFog;   // rgb: the water's colour with the sky's reflection, sRGB; a: fog amount
out vec4 vLines;      // x: band phase, y: distance from the shore (m), z: foam line, w: ring
out vec4 vMisc;       // x: broken crests' angle term, y: band strength, zw: the big waves' slope
float WaveHeight(vec2 p, float t) {
  return sin(p.x * 0.55 + t * 1.1) * 0.5 + sin(p.y * 0.7 - t * 0.9) * 0.35 + sin((p.x + p.y) * 1.3 + t * 1.7) * 0.15;
}
void main() {
  float t = uWaterCenter.w;
  vec2 d = aPosition.xz;
  vec2 p = uWaterCenter.xy + d;
  float h = uWaterCenter.z + WaveHeight(p, t) * uWaterFoam.w;
  vec3 world = vec3(p.x, h, p.y);
  gl_Position = uViewProj * vec4(world, 1.0);
  vPlace = p;

  float angle = aPosition.y;
  float fromShore = max(length(d) - uWaterShallow.w, 0.0);

  // Turquoise by the island, deep blue further out.
  vec3 color = mix(uWaterShallow.rgb, uWaterDeep.rgb, smoothstep(0.5, 18.0, fromShore));
  // The slope of the waves above, and the sky reflected at grazing angles.
  float a = cos(p.x * 0.55 + t * 1.1) * 0.275;
  float b = cos(p.y * 0.7 - t * 0.9) * 0.245;
  float c = cos((p.x + p.y) * 1.3 + t * 1.7) * 0.195;
  vec2 slope = vec2(a + c, b + c);
  float steep = uWaterFoam.w * 2.5 + 0.02;
  vec3 n = normalize(vec3(-slope.x * steep, 1.0, -slope.y * steep));
  vec3 toEye = normalize(uCameraPos.xyz - world);
  vHalf = toEye + uSunDir.xyz;
  float edge = 1.0 - max(dot(n, toEye), 0.0);
  float fresnel = edge * edge * edge * edge;
  color = mix(color, uSkyAmbient.rgb * 1.3, fresnel * 0.4);
  float distance = length(world - uCameraPos.xyz);
  float fog = clamp((distance - uFogParams.x) * uFogParams.y, 0.0, 1.0) * uFogColor.w;
  vColorFog = vec4(EncodeOutput(color), fog);

  // Broken wave crests drifting outward: bands that wobble and come and go along their length,
  // fading with the distance from the island.
  float wobble = sin(angle * 5.0 + t * 0.6) * 0.35 + sin(d.x * 0.45 + t * 0.8) * 0.25 + sin(d.y * 0.38 - t * 0.7) * 0.25;
  float phase = (fromShore - t * uWaterDeep.w) * 0.45 + wobble * 0.3;
  // A lacy foam line hugging the shore, and a thinner ring breathing a little further out.
  float lace = 0.32 + 0.10 * sin(angle * 9.0 + t * 1.3) + 0.06 * sin(angle * 23.0 - t * 2.1);
  float ringAt = 0.85 + 0.18 * sin(t * 1.4) + 0.05 * sin(angle * 13.0 + t);
  vLines = vec4(phase, fromShore, lace, ringAt);
  vMisc = vec4(angle * 11.0 + t * 0.3, exp(-fromShore * 0.09) * 0.45, slope);
}
)glsl";

const std::string_view kWaterFragment = R"glsl(
uniform vec4 uWaterCenter;   // xy centre, z rest height, w time
uniform vec4 uWaterFoam;     // rgb linear, w wave height
in vec2 vPlace;
in vec3 vHalf;
uniform vec3 uFoamSrgb;      // the foam's colour, sRGB
uniform vec3 uSunSrgb;       // the sun's light, sRGB
uniform vec3 uFogSrgb;       // the fog's colour, sRGB
in vec4 vColorFog;
in vec4 vLines;
in vec4 vMisc;
layout(location = 0) out vec4 fragColor;

// The lines, foam and glints are mixed into the vertex shader's colour after its gamma encode:
// not quite the same as in linear light, but a power per channel and pixel less.
void main() {
  float t = uWaterCenter.w;
  vec3 color = vColorFog.rgb;

  float phase = vLines.x;
  float band = fract(phase);
  float w = fwidth(phase) + 0.015;
  float stripe = smoothstep(0.0, w, band) - smoothstep(0.07, 0.07 + w, band);
  float broken = smoothstep(0.35, 0.75, 0.5 + 0.5 * sin(vMisc.x + floor(phase) * 2.7));
  color = mix(color, uFoamSrgb, stripe * broken * vMisc.y);

  float fromShore = vLines.y;
  float fw = fwidth(fromShore) + 0.03;
  float foam = 1.0 - smoothstep(vLines.z - fw, vLines.z + fw, fromShore);
  float ring = 1.0 - smoothstep(0.05, 0.05 + fw, abs(fromShore - vLines.w));
  foam = max(foam, ring * 0.7);
  color = mix(color, uFoamSrgb, foam * 0.9);

  // Crisp sun glints on the big waves plus finer ripples that only the light sees.
  vec2 p = vPlace;
  vec2 ripple = vec2(cos(p.x * 2.9 + p.y * 1.1 + t * 2.3), cos(p.y * 3.3 - p.x * 0.7 - t * 2.0)) * 0.35;
  vec2 slope = (vMisc.zw + ripple) * (uWaterFoam.w * 2.5 + 0.02);
  float s = max(dot(vec3(-slope.x, 1.0, -slope.y), vHalf), 0.0) * inversesqrt(dot(slope, slope) + 1.0) *
            inversesqrt(dot(vHalf, vHalf));
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s128 = s32 * s32 * s32 * s32;
  float glint = smoothstep(0.55, 0.75, s128 * s32);  // s to the power 160
  color += uSunSrgb * glint * 0.7 * (1.0 - foam);

  color = mix(color, uFogSrgb, vColorFog.a);
  fragColor = vec4(color, 1.0);
}
)glsl";

// [SECTION] Blob shadows

const std::string_view kShadowVertex = R"glsl(
layout(location = 0) in vec2 aCorner;         // -1..1
layout(location = 1) in vec4 aPosRadius;      // per shadow: xyz ground point, w radius
layout(location = 2) in vec4 aNormalOpacity;  // per shadow: xyz ground normal, w opacity
out vec2 vCorner;
out float vOpacity;
void main() {
  vec3 n = normalize(aNormalOpacity.xyz);
  vec3 tangent = normalize(abs(n.y) < 0.99 ? cross(n, vec3(0.0, 1.0, 0.0)) : cross(n, vec3(1.0, 0.0, 0.0)));
  vec3 bitangent = cross(tangent, n);
  vec3 world = aPosRadius.xyz + n * 0.015 + (tangent * aCorner.x + bitangent * aCorner.y) * aPosRadius.w;
  vCorner = aCorner;
  vOpacity = aNormalOpacity.w;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)glsl";

// Needs kFrameBlock for uShadowColor, which is sRGB already and so is written without an encode.
// The rim reaches zero at a distance of 1, which makes a circle of the quad, whose corners lie at
// about 1.41. At 0.7 the smoothstep is at its middle and half the opacity is left. The colour
// isn't multiplied by alpha, so the blending has to do that. The vertex shader lifts the quad
// 0.015 along the ground's normal to keep it from fighting the ground for depth.
const std::string_view kShadowFragment = R"glsl(
in vec2 vCorner;
in float vOpacity;
layout(location = 0) out vec4 fragColor;
void main() {
  // A solid core with a soft rim, like the shadow of a round body under an overcast sky.
  float a = 1.0 - smoothstep(0.4, 1.0, length(vCorner));
  fragColor = vec4(uShadowColor.rgb, vOpacity * a);
}
)glsl";

// [SECTION] Particles

const std::string_view kParticleVertex = R"glsl(
layout(location = 0) in vec2 aCorner;    // -1..1
layout(location = 1) in vec4 aPosSize;   // per particle: xyz position, w diameter
layout(location = 2) in vec4 aColor;     // per particle: sRGB, alpha
layout(location = 3) in float aRotation; // per particle: radians
out vec2 vCorner;
out vec4 vColor;
void main() {
  float c = cos(aRotation);
  float s = sin(aRotation);
  vec2 q = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
  vec3 world = aPosSize.xyz + (uCameraRight.xyz * q.x + uCameraUp.xyz * q.y) * (aPosSize.w * 0.5);
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)glsl";

// Needs kColorHelpers, since the texel is read as linear and must be encoded before it multiplies
// the sRGB particle colour. A texture overrides the shape, leaving the mask at 1, as does the
// square. vCorner is the corner before rotation, so the image turns with the quad; its y is
// negated because images start at the top, which puts corner y 1 at v 0. The disc's edge softens
// inwards from radius 1, so the quad never cuts it off. The mode is a uniform, the same for a
// whole draw, which keeps the derivatives inside the branches well defined.
const std::string_view kParticleFragment = R"glsl(
uniform vec4 uParticleMode;  // x shape (0 soft disc, 1 disc, 2 square), y textured
uniform sampler2D uTexture;
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = vColor;
  float mask = 1.0;
  float r = length(vCorner);
  if (uParticleMode.y > 0.5) {
    vec4 texel = texture(uTexture, vec2(vCorner.x, -vCorner.y) * 0.5 + 0.5);
    c *= vec4(LinearToSrgb(texel.rgb), texel.a);
  } else if (uParticleMode.x < 0.5) {
    mask = 1.0 - smoothstep(0.1, 1.0, r);
  } else if (uParticleMode.x < 1.5) {
    float w = fwidth(r) * 1.5;
    mask = 1.0 - smoothstep(1.0 - w, 1.0, r);
  }
  fragColor = vec4(c.rgb, c.a * mask);
}
)glsl";

// [SECTION] 3D text labels

const std::string_view kLabelVertex = R"glsl(
layout(location = 0) in vec3 aPosition;  // world, metres
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)glsl";

// Needs kSdfText ahead of it and reads only the atlas's red channel. Both colours are sRGB and go
// out as they are. There is no lighting or fog here, so a distant label keeps its full colour
// while the meshes around it fade. A lower uOutlineEdge gives a thicker ring: 0.3 reaches further
// out than 0.4.
const std::string_view kLabelFragment = R"glsl(
uniform vec4 uTextColor;     // sRGB
uniform vec4 uOutlineColor;  // sRGB
uniform float uOutlineEdge;
uniform sampler2D uAtlas;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = SdfTextColor(texture(uAtlas, vUv).r, uTextColor, uOutlineColor, uOutlineEdge);
}
)glsl";

// [SECTION] 2D overlay

const std::string_view kOverlayGlyphsOn = "#define OVERLAY_GLYPHS 1\n";
// A wrongly chosen item fails without an error in this program: an arrow comes out as a circle, an
// image as its plain colour, a radial fill as complete and text as solid boxes. If both switches
// were defined, the glyph branch would win, because it is tested first.
const std::string_view kOverlayShapesOn = "#define OVERLAY_SHAPES 1\n";

// Screen y grows upwards: on a 1280 by 720 target, pixel (0, 0) maps to the bottom-left corner
// (-1, -1) and (640, 360) to the centre. Rotation is already in the xy position, while zw stays in
// the item's own axes, so the fragment shader can measure distances as if nothing were turned.
// Flat outputs take their value from one vertex of each triangle, so all vertices of an item must
// carry the same values. Needs kFrameBlock for uScreen.
const std::string_view kOverlayVertex = R"glsl(
layout(location = 0) in vec4 aPosLocal;     // xy screen pixels, zw pixels from the shape's centre, unrotated
layout(location = 1) in vec4 aHalf;         // xy half size in pixels
layout(location = 2) in vec4 aColor;        // sRGB, alpha
layout(location = 3) in vec4 aBorderColor;  // sRGB, alpha (text: outline colour)
layout(location = 4) in vec4 aShape;        // x shape, y corner radius, z softness, w border width (text: outline edge)
layout(location = 5) in vec4 aFill;         // x mode, y amount, z inverted, w texture (0 none, 1 image, 2 glyphs)
layout(location = 6) in vec4 aUvRect;       // xy uv of the top-left corner, zw of the bottom-right
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec4 vColor;
flat out vec4 vBorderColor;
flat out vec4 vShape;
flat out vec4 vFill;
flat out vec4 vUvRect;
void main() {
  vLocal = aPosLocal.zw;
  vHalf = aHalf.xy;
  vColor = aColor;
  vBorderColor = aBorderColor;
  vShape = aShape;
  vFill = aFill;
  vUvRect = aUvRect;
  gl_Position = vec4(aPosLocal.xy / uScreen.xy * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

// Coverage comes from d, the signed distance in pixels: 0.5 on the outline, reaching 0 half the
// softness outside, so a quad cut exactly at the half size would lose the outer half of the fade.
// With a border of 2, d = -1 shows the border colour and d = -3 the fill. A horizontal fill of
// 0.25 on a 40 pixel wide item ends 10 pixels in. The radial fill multiplies its angle by the
// radius, keeping its edge one pixel wide everywhere; amounts 0 and 1 are handled apart, so no
// sliver or seam appears at twelve o'clock.
const std::string_view kOverlayFragment = R"glsl(
uniform sampler2D uAtlas;  // unit 0: the glyph atlas
uniform sampler2D uImage;  // unit 1: the item's texture
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec4 vColor;
flat in vec4 vBorderColor;
flat in vec4 vShape;
flat in vec4 vFill;
flat in vec4 vUvRect;
layout(location = 0) out vec4 fragColor;

const float PI = 3.14159265;

float RoundBox(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + vec2(radius);
  return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
}

float Cross2(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

// Exact distance to a triangle (negative inside).
float Triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 q0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 q1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 q2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(Cross2(e0, e2));
  vec2 d = min(min(vec2(dot(q0, q0), s * Cross2(v0, e0)), vec2(dot(q1, q1), s * Cross2(v1, e1))),
               vec2(dot(q2, q2), s * Cross2(v2, e2)));
  return -sqrt(d.x) * sign(d.y);
}

// An arrow head pointing to +x that fills the quad; rounding shrinks the triangle about its incentre
// and grows the distance back, so the rounded arrow keeps its size.
float Arrow(vec2 p, vec2 halfSize, float radius) {
  vec2 a = vec2(halfSize.x, 0.0), b = vec2(-halfSize.x, halfSize.y), c = vec2(-halfSize.x, -halfSize.y);
  float la = length(b - c), lb = length(c - a), lc = length(a - b);
  vec2 incentre = (a * la + b * lb + c * lc) / (la + lb + lc);
  float inradius = abs(Cross2(b - a, c - a)) / (la + lb + lc);
  float r = min(radius, inradius * 0.9);
  float k = (inradius - r) / inradius;
  return Triangle(p, incentre + (a - incentre) * k, incentre + (b - incentre) * k, incentre + (c - incentre) * k) - r;
}

// Three programs from this source, each item drawn by the plainest that can (OverlayPass.h): a
// software rasteriser runs every instruction of a shader on every pixel, both sides of each choice
// included, and the arrow's distance and the image and glyph samples are the dear parts.
//   OVERLAY_GLYPHS  text: the glyph atlas's distance field only
//   OVERLAY_SHAPES  rectangles, rounded rectangles and circles, borders, linear fills
//   (neither)       everything: arrows, images, radial fills too
void main() {
  vec2 f = vLocal / max(vHalf, vec2(1e-4)) * 0.5 + 0.5;
  vec2 uv = vec2(mix(vUvRect.x, vUvRect.z, f.x), mix(vUvRect.w, vUvRect.y, f.y));
#ifdef OVERLAY_GLYPHS
  fragColor = SdfTextColor(texture(uAtlas, uv).r, vColor, vBorderColor, vShape.w);
#else
  float shape = vShape.x;
  float d;
  if (shape < 0.5) d = RoundBox(vLocal, vHalf, 0.0);
  else if (shape < 1.5) d = RoundBox(vLocal, vHalf, min(vShape.y, min(vHalf.x, vHalf.y)));
  else d = length(vLocal) - min(vHalf.x, vHalf.y);
#ifndef OVERLAY_SHAPES
  if (shape > 2.5) d = Arrow(vLocal, vHalf, vShape.y);
#endif

  float edge = max(vShape.z, 1.0);
  float alpha = clamp(0.5 - d / edge, 0.0, 1.0);

  vec4 color = vColor;
#ifndef OVERLAY_SHAPES
  if (vFill.w > 1.5) {
    color = SdfTextColor(texture(uAtlas, uv).r, vColor, vBorderColor, vShape.w);
  } else if (vFill.w > 0.5) {
    vec4 texel = texture(uImage, uv);
    color *= vec4(LinearToSrgb(texel.rgb), texel.a);
  }
#endif
  if (vFill.w < 1.5 && vShape.w > 0.0) {
    float inner = clamp(0.5 - (d + vShape.w), 0.0, 1.0);
    color = mix(vBorderColor, color, inner);
  }

  float mode = vFill.x;
  float amount = clamp(vFill.y, 0.0, 1.0);
  bool inverted = vFill.z > 0.5;
  if (mode > 0.5 && mode < 1.5) {
    float x = inverted ? vHalf.x - vLocal.x : vLocal.x + vHalf.x;
    alpha *= clamp(amount * 2.0 * vHalf.x - x + 0.5, 0.0, 1.0);
  } else if (mode > 1.5 && mode < 2.5) {
    float y = inverted ? vHalf.y - vLocal.y : vLocal.y + vHalf.y;
    alpha *= clamp(amount * 2.0 * vHalf.y - y + 0.5, 0.0, 1.0);
  }
#ifndef OVERLAY_SHAPES
  else if (mode > 2.5 && amount < 1.0) {
    // Clockwise from twelve o'clock: atan(x, y) grows clockwise on a y-up screen.
    float a = atan(vLocal.x, vLocal.y);
    if (a < 0.0) a += 2.0 * PI;
    if (inverted) a = 2.0 * PI - a;
    float arc = (amount * 2.0 * PI - a) * length(vLocal);
    alpha *= amount <= 0.0 ? 0.0 : clamp(arc + 0.5, 0.0, 1.0);
  }
#endif
  fragColor = vec4(color.rgb, color.a * alpha);
#endif
}
)glsl";

}  // namespace engine::shaders
