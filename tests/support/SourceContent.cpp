// Linked into every test program: the shipped content is read from the source tree, as `skyworm`
// reads the folder it is given at start.
#include "engine/core/ContentFolder.h"

namespace {
const bool kContentFolderSet = (engine::ContentFolder::Set(SKYWORM_TEST_CONTENT_DIR), true);
}  // namespace
