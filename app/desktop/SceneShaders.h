#pragma once

// The scene's GLSL 3.30 programs. The mesh and sprite shaders write two targets: the picture and
// the glow that is blurred and added on top. kMeshVs, kMeshFs, kDepthVs and kSpriteFs come
// without their "#version" line: Variant() puts it in front with the defines that pick a variant
// (GROUND, SHADOW_TAPS, SHAPE), so no variant pays for another's branches.
#include <string>

namespace app::shaders {

// Instance attribute locations, shared by the mesh and depth shaders and the instance buffer.
inline constexpr unsigned kModel = 3, kNormal = 7, kColor = 10, kEmission = 11, kCapsule = 12;

extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kDepthVs;
extern const char* const kDepthFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kSpriteVs;
extern const char* const kSpriteFs;
extern const char* const kFullScreenVs;
extern const char* const kDownsampleFs;
extern const char* const kBlurFs;
extern const char* const kGlowAddFs;

// "#version 330 core", the defines, then `body`.
std::string Variant(const char* body, const std::string& defines);

}  // namespace app::shaders
