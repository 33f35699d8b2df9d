#pragma once

// The scene's GLSL 3.30 programs. The mesh and sprite shaders write two targets: the picture and
// the glow that is blurred and added on top.
namespace app::shaders {

// Instance attribute locations, shared by the mesh and depth shaders and the instance buffer.
inline constexpr unsigned kModel = 3, kNormal = 7, kColor = 10, kEmission = 11, kCapsule = 12, kSurface = 13;

extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kDepthVs;
extern const char* const kDepthFs;
extern const char* const kSkyFs;
extern const char* const kSpriteVs;
extern const char* const kSpriteFs;
extern const char* const kFullScreenVs;
extern const char* const kDownsampleFs;
extern const char* const kBlurFs;
extern const char* const kComposeFs;

}  // namespace app::shaders
