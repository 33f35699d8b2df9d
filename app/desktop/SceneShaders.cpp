/*
 * GLSL source for each pass of a frame, held as string constants that are compiled elsewhere. The
 * depth shaders fill the sun's map, which the mesh shaders then look up; mesh, sky and sprite
 * shaders write the picture to output 0 and the glow to output 1. The full-screen shaders then
 * shrink that glow, blur it and add it back over the picture. The two macros paste shared GLSL
 * into several strings, so one edit there changes every shader that uses it.
 */
#include "app/desktop/SceneShaders.h"

namespace app::shaders {

// The picture darkens a little towards its corners, which draws the eye to the middle of the
// portrait screen; each pass that paints the picture applies it to what it paints.
#define SKYWORM_VIGNETTE                                                 \
    "uniform vec2 uInvSize;\n"                                           \
    "float Vignette() {\n"                                               \
    "    vec2 q = gl_FragCoord.xy * uInvSize - 0.5;\n"                   \
    "    return 1.0 - 0.35 * dot(q, q);\n"                               \
    "}\n"

// A capsule's caps stay round under any height: the straight part takes the stretch.
#define SKYWORM_INSTANCE_INPUTS                                         \
    "layout(location = 0) in vec3 aPos;\n"                              \
    "layout(location = 1) in vec3 aNormal;\n"                           \
    "layout(location = 2) in float aCap;\n"                             \
    "layout(location = 3) in mat4 iModel;\n"                            \
    "layout(location = 12) in float iCapsule;\n"                        \
    "vec3 CapsulePoint(out float k) {\n"                                \
    "    vec3 p = aPos;\n"                                              \
    "    k = clamp(iCapsule, 0.001, 1.0);\n"                            \
    "    if (aCap != 0.0) p.y = aCap * (0.5 - 0.5 * k) + aPos.y * k;\n" \
    "    return p;\n"                                                   \
    "}\n"

// Places one instance's vertex. A vertex with aCap 1 and aPos.y 0.5 lands at y 0.5 for any k: with
// k 0.25 it is 0.375 + 0.125. Squeezing y by k means dividing the normal's y by k to keep it at
// right angles to the surface; it leaves here unnormalised and the fragment shader normalises it.
// The mat4 at location 3 takes locations 3 to 6, which is why iN0 starts at 7. FINISH must have
// the same value here and in kMeshFs, or vLocal and vHalf will not match between the stages.
const char* const kMeshVs = SKYWORM_INSTANCE_INPUTS R"(
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out vec4 vLight;
#if FINISH
out vec3 vLocal;       // metres from the shape's centre along its own axes
flat out vec3 vHalf;   // its half extents in metres
#endif
void main() {
    float k;
    vec3 p = CapsulePoint(k);
#if FINISH
    vec3 scale = vec3(length(iModel[0].xyz), length(iModel[1].xyz), length(iModel[2].xyz));
    vLocal = p * scale;
    vHalf = 0.5 * scale;
#endif
    vec3 n = aNormal;
    if (aCap != 0.0) n.y = aNormal.y / k;
    vec4 w = iModel * vec4(p, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(iN0, iN1, iN2) * n;
    vColor = iColor;
    vEmission = iEmission.rgb;
    // A little along the normal, so a lit face does not shadow itself.
    vLight = uLightViewProj * vec4(w.xyz + normalize(vNormal) * 0.06, 1.0);
    gl_Position = uViewProj * w;
}
)";

// Shades a surface point, then fades it into uHorizon. The 1e-6 keeps sign() from returning 0 on
// an edge-on normal, which would wipe the normal out. Band() is 0.5 exactly on its edge: the kerb,
// centred on 7.35 with half width 0.35, spans 7.0 to 7.7 and so starts where the track ends.
// Dashes cover 3.2 of every 6 units along z. GLSL's mod() rounds down, so the tiles keep
// alternating below zero. uFog.y must differ from uFog.x, as their difference is a divisor. Glow
// fades with the fog, so distant emitters do not shine through it.
const char* const kMeshFs = SKYWORM_VIGNETTE R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
in vec4 vLight;
#if FINISH
in vec3 vLocal;
flat in vec3 vHalf;
#endif
uniform vec3 uLightDir;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uSun;
uniform vec3 uGround;
uniform vec3 uTrack;
uniform vec3 uLines;
uniform vec3 uEdge;
uniform vec2 uFog;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;

// Branch-free on purpose: a software rasteriser runs both sides of a branch; and no pow(), which
// it computes through a logarithm and an exponential per pixel. Outside the map the border
// (depth 1) answers "lit".
float Lit() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    p.z = min(p.z, 1.0);
#if SHADOW_TAPS == 4
    // Four filtered taps a texel apart: a soft edge about two texels wide.
    float d = uShadowTexel;
    return 0.25 * (texture(uShadow, p + vec3(-d, -d, 0.0)) + texture(uShadow, p + vec3(d, -d, 0.0)) +
                   texture(uShadow, p + vec3(-d, d, 0.0)) + texture(uShadow, p + vec3(d, d, 0.0)));
#elif SHADOW_TAPS == 1
    return texture(uShadow, p);
#else
    return 1.0;
#endif
}

// 1 inside halfWidth of the centre line, 0 outside, a linear ramp `1 / invAa` wide across the edge.
float Band(float x, float halfWidth, float invAa) { return clamp((halfWidth - x) * invAa + 0.5, 0.0, 1.0); }

#if GROUND
// The level's ground seen from above: a track with lanes and kerbs down the middle and big tiles
// beside it, in world space, so the pattern streams past as the body flies. Its sides are plain.
vec3 Ground(vec3 w, float up) {
    float invAa = 0.5 / (max(fwidth(w.x), fwidth(w.z)) + 0.01);
    float x = abs(w.x);
    float tile = mod(floor(w.x / 5.0) + floor(w.z / 5.0), 2.0);
    vec3 c = uGround * (0.92 + 0.08 * tile);
    float row = mod(floor(w.z / 3.0), 2.0);
    vec3 track = uTrack * (0.95 + 0.05 * row);
    float dash = Band(abs(mod(w.z, 6.0) - 3.0), 1.6, invAa);
    track = mix(track, uLines, Band(abs(x - 2.35), 0.09, invAa) * dash);
    c = mix(c, track, Band(x, 7.0, invAa));
    float kerb = Band(abs(x - 7.35), 0.35, invAa);
    float stripe = Band(abs(mod(w.z, 3.0) - 1.5), 0.75, invAa);
    c = mix(c, mix(uEdge, vec3(1.0), stripe), kerb);
    return mix(uGround * 0.7, c, step(0.5, up));
}
#endif

#if FINISH
// A square wave of period 1 (1 in one half, -1 in the other), its steps smoothed over a pixel.
float Square(float x) { return clamp((abs(fract(x) - 0.5) - 0.25) / (fwidth(x) + 1e-4), -1.0, 1.0); }

// The catch wall past the last strip, as the finish: its faces across the run a checker of
// 2.5-metre squares in the palette's kerb colour and a near-white of its line colour, framed by
// a band of the kerb colour that glows (`frame`); its other faces plain kerb colour.
vec3 Finish(out float frame) {
    float face = step(vHalf.z - 0.01, abs(vLocal.z));
    float checker = 0.5 + 0.5 * Square(vLocal.x / 5.0) * Square(vLocal.y / 5.0);
    vec3 c = mix(uEdge * 0.75, mix(uLines, vec3(1.0), 0.6), checker);
    float inset = min(vHalf.x - abs(vLocal.x), vHalf.y - abs(vLocal.y));
    frame = Band(inset, 0.8, 0.5 / (fwidth(inset) + 0.01)) * face;
    c = mix(uEdge * 0.55, c, face);
    return mix(c, mix(uEdge, vec3(1.0), 0.35), frame);
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorld);
    n *= sign(dot(n, v) + 1e-6);  // two-sided: planes, and the scene's mirrored axes
    vec3 l = -uLightDir;
    float shadow = Lit();
    float diffuse = max(dot(n, l), 0.0) * shadow;
    // Hemisphere light: the sky from above, the ground's colour bounced from below.
    // Sun and sky add up to about one on a level surface, so a palette's colours show as chosen.
    vec3 ambient = mix(uGround * 0.3 + 0.05, mix(uHorizon, uSkyTop, 0.4) * 0.5, 0.5 + 0.5 * n.y);
    // A highlight of exponent 48: h^32 * h^16.
    float h = max(dot(n, normalize(l + v)), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
    float highlight = h16 * h16 * h16 * 0.22 * shadow;
    vec3 emission = vEmission;
#if GROUND
    vec3 base = Ground(vWorld, n.y);
    vec3 c = base * (ambient + diffuse * uSun * 0.62) + (highlight * 0.2) * uSun + emission;
#elif FINISH
    float frame;
    vec3 base = Finish(frame);
    emission *= frame;
    // Lit from within, as a sign is: the checker keeps its contrast in the wall's own shade.
    float face = step(vHalf.z - 0.01, abs(vLocal.z));
    vec3 c = base * mix(ambient + diffuse * uSun * 0.62, vec3(1.0), 0.55 * face) + (highlight * 0.4) * uSun + emission;
#else
    vec3 base = vColor.rgb;
    // A rim of the sky's light round the silhouette.
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * 0.22;
    vec3 c = base * (ambient + diffuse * uSun * 0.62) + highlight * uSun + rim * uHorizon + emission;
#endif
    float fog = clamp((length(uCameraPos - vWorld) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    oColor = vec4(mix(c, uHorizon, fog) * Vignette(), vColor.a);
    oGlow = vec4(emission * (1.0 - fog), vColor.a);
}
)";

// Uses the same CapsulePoint() as kMeshVs, so a capsule's shadow has the outline of the drawn
// shape. uLightViewProj has to be the matrix that kMeshVs gets, or the stored depths and the
// lookups will not line up. The offset along the normal belongs to the lookup only and is left out
// here.
const char* const kDepthVs = SKYWORM_INSTANCE_INPUTS R"(
uniform mat4 uLightViewProj;
void main() {
    float k;
    gl_Position = uLightViewProj * (iModel * vec4(CapsulePoint(k), 1.0));
}
)";

// Empty because the rasteriser writes depth by itself and there is no colour to output.
const char* const kDepthFs = R"(#version 330 core
void main() {}
)";

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3): one triangle that covers the
// whole screen without a vertex buffer. With z equal to w the depth comes out as 1.0, so against a
// buffer cleared to 1.0 the depth test must accept equal values (GL_LEQUAL) for the sky to appear.
const char* const kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far point under this pixel, homogeneous: linear across the screen, so it interpolates
    // exactly and the pixel only divides.
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only where nothing was drawn
}
)";

// Colours a pixel by the height of its view ray. Blending t with its square root lifts the low end
// without pow(): t 0.25 becomes 0.4 * 0.25 + 0.6 * 0.5 = 0.4. Rays below -0.02 keep the pure
// horizon colour, the one kMeshFs fogs into, so distant ground merges with the sky. uLightDir must
// have unit length, as the sun's glare comes from a plain dot product. The glow output is set to
// zero, so the sky adds nothing to the blur.
const char* const kSkyFs = "#version 330 core\n" SKYWORM_VIGNETTE R"(
in vec4 vFar;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uSun;
uniform vec3 uLightDir;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPos);
    float h = dir.y;
    // From the horizon's colour to the zenith's, quickly at first (t^0.7, within 0.02).
    float t = smoothstep(-0.02, 0.75, h);
    vec3 c = mix(uHorizon, uSkyTop, mix(t, sqrt(t), 0.6));
    // A bright haze hugging the horizon.
    c += uHorizon * 0.12 * (1.0 - smoothstep(0.0, 0.12, abs(h)));
    // The glare round the sun: s^16.
    float s = max(dot(dir, -uLightDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    c += uSun * (s8 * s8 * 0.12);
    oColor = vec4(c * Vignette(), 1.0);
    oGlow = vec4(0.0);
}
)";

// Applies no model matrix: positions arrive in world space, so quads must already be turned to the
// camera when their vertices are built. What aUv means depends on the SHAPE of the fragment shader
// it is linked with.
const char* const kSpriteVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aGlow;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out float vGlow;
void main() {
    vColor = aColor;
    vUv = aUv;
    vGlow = aGlow;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Turns vUv into coverage according to SHAPE. A glyph reads it as atlas coordinates; the band and
// the disc take 0 as the middle and fade out at distance 1. The flame narrows towards its tip: at
// v 0.5 its w is 0.475, so it is solid up to |u| 0.19 and gone by 0.475. Nearly clear pixels are
// discarded, so they touch neither output nor the depth buffer. The glow is taken before the
// vignette, because kGlowAddFs applies that later.
const char* const kSpriteFs = SKYWORM_VIGNETTE R"(
in vec4 vColor;
in vec2 vUv;
in float vGlow;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;
void main() {
    vec4 c;
#if SHAPE == 2
    c = texture(uAtlas, vUv) * vColor;
#elif SHAPE == 3
    // u runs across the flame, v from the nozzle (0) to the tip (1): white-hot at the root.
    float w = mix(0.9, 0.05, vUv.y);
    float a = (1.0 - smoothstep(w * 0.4, w, abs(vUv.x))) * (1.0 - smoothstep(0.55, 1.0, vUv.y)) * smoothstep(0.0, 0.08, vUv.y);
    vec3 hot = mix(vec3(1.0, 0.97, 0.8), vColor.rgb, smoothstep(0.05, 0.6, vUv.y + abs(vUv.x) * 0.5));
    c = vec4(hot, a * vColor.a);
#elif SHAPE == 0
    // A band across v, white-hot along its middle.
    float d = abs(vUv.y);
    c = vec4(mix(vColor.rgb, vec3(1.0), 0.75 * (1.0 - smoothstep(0.0, 0.3, d))), vColor.a * (1.0 - smoothstep(0.3, 1.0, d)));
#else
    // A soft disc.
    c = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.15, 1.0, length(vUv))));
#endif
    if (c.a < 0.004) discard;
    oColor = vec4(c.rgb * Vignette(), c.a);
    oGlow = vec4(c.rgb * vGlow, c.a);
}
)";

// The same single triangle as in kSkyVs, drawn as three vertices. vUv runs from 0 to 2 over the
// triangle, and the part on screen gets exactly 0 to 1.
const char* const kFullScreenVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Relies on linear filtering of the source. With a target a quarter of the size, each tap falls on
// the corner shared by four texels and averages them, so every texel of the block weighs 1/4 * 1/4
// = 1/16. With nearest filtering only four of the sixteen would count, and small bright spots
// would flicker.
const char* const kDownsampleFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;  // one texel of the source
out vec4 oColor;
void main() {
    // Four bilinear taps average a 4x4 block of the full-size glow.
    vec4 s = texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)) + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)) +
             texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)) + texture(uSource, vUv + uTexel * vec2(1.0, 1.0));
    oColor = s * 0.25;
}
)";

// Blurs along one axis, so a full blur takes two runs with uStep turned, each reading a different
// texture from the one it writes. An offset of 1.3846 lets linear filtering mix texels 1 and 2 at
// about 0.615 and 0.385, giving them weights of 0.1946 and 0.1216 from a single fetch. The weights
// add up to 1 (0.2270 + 2 * 0.3162 + 2 * 0.0703), so the blur keeps the overall brightness.
const char* const kBlurFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;  // one texel along the blur's axis
out vec4 oColor;
void main() {
    // Nine-tap Gaussian folded into five bilinear fetches.
    vec4 c = texture(uSource, vUv) * 0.2270270270;
    c += (texture(uSource, vUv + uStep * 1.3846153846) + texture(uSource, vUv - uStep * 1.3846153846)) * 0.3162162162;
    c += (texture(uSource, vUv + uStep * 3.2307692308) + texture(uSource, vUv - uStep * 3.2307692308)) * 0.0702702703;
    oColor = c;
}
)";

const char* const kGlowAddFs = "#version 330 core\n" SKYWORM_VIGNETTE R"(
in vec2 vUv;
uniform sampler2D uGlow;
uniform float uGlowStrength;
out vec4 oColor;
void main() {
    // Added onto the picture (one, one), darkened towards the corners as the picture is.
    oColor = vec4(texture(uGlow, vUv).rgb * (uGlowStrength * Vignette()), 0.0);
}
)";

#undef SKYWORM_INSTANCE_INPUTS
#undef SKYWORM_VIGNETTE

// #version has to come before everything else in a shader, so the defines go right after it. Each
// define must end in a newline, as in "#define GROUND 1\n", or it would swallow the first line of
// the body. Pass only bodies that lack a #version line of their own.
std::string Variant(const char* body, const std::string& defines) { return "#version 330 core\n" + defines + body; }

}  // namespace app::shaders
