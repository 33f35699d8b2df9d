#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A template (prefab) is a recipe that fills a fresh root object: its placement, components,
// designer fields and children. Spawning one runs the recipe, then the created callbacks.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

// Templates by resource path ("Emojis/3"), registered by the content that ships them.
class Resources {
public:
    static void Register(const std::string& path, TemplateRef tmpl);
    static void Unregister(const std::string& path);
    // Null when nothing is registered under the path.
    static TemplateRef Load(const std::string& path);
    static std::vector<std::string> PathsUnder(const std::string& prefix);

private:
    static std::map<std::string, TemplateRef>& Registry();
};

}  // namespace engine
