#pragma once
#include "engine/core/Json.h"
#include "engine/scene/Template.h"

#include <filesystem>
#include <string>

namespace engine::content {

// Templates written as JSON: a tree of objects, each with its placement, tag, layer and
// components with their designer fields. A node may also stand for another registered template
// ("template": "Strip"), placed and renamed by the node. Fields that name other objects use
// paths relative to the template's root ("Body/Spine"; "" is the root itself).
//
//   { "version": 1, "name": "Level 1", "position": [0, 0, 0],
//     "children": [ { "name": "Ground", "tag": "Ground", "scale": [20, 1, 200],
//                     "components": [ { "type": "BoxCollider" } ] } ] }
//
// Every error names the JSON path; the template is rejected as a whole.
Result<TemplateRef> CompileTemplate(const Json& document, const std::string& defaultName);

// Reads and compiles a file; errors are prefixed with the file's path.
Result<TemplateRef> LoadTemplateFile(const std::filesystem::path& file);

}  // namespace engine::content
