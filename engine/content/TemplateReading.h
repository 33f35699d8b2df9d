#pragma once
#include "engine/core/StrictObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::content {

// While a template is spawned: maps the template's object paths to the objects just built.
class BuildContext {
public:
    explicit BuildContext(GameObject& root) : root_(root) {}
    GameObject* Object(const std::string& path) const {
        return path.empty() || path == "." ? &root_ : root_.Find(path);
    }

private:
    GameObject& root_;
};

// A reference a field makes to another object of the same template, checked once the whole
// tree is known: the path must exist and, for component references, carry a matching component.
struct ReferenceCheck {
    std::string objectPath;
    std::string jsonPath;
    std::function<bool(const Component&)> accepts;  // null: any object will do
};

// What the reader of a template's fields hands the rules of Ref and TemplateRef: when the template
// is checked, the references to check; when it is spawned, the objects just built.
class TemplateReading : public ReadContext {
public:
    std::vector<ReferenceCheck> references;  // filled while checking
    const BuildContext* build = nullptr;     // set while spawning

    static TemplateReading* Of(ReadContext* context) { return dynamic_cast<TemplateReading*>(context); }
};

namespace detail {

// A path to an object of the template ("Body/Spine"; "" is the root): checked, or resolved.
inline bool ReadObjectPath(const Json& json, const std::string& path, std::string& error, ReadContext* context,
                           std::function<bool(const Component&)> accepts, GameObject*& found) {
    found = nullptr;
    if (!json.is_string())
        return StrictObject::Fail(error, path, "expected an object path, got " + StrictObject::Describe(json));
    TemplateReading* reading = TemplateReading::Of(context);
    if (!reading) return StrictObject::Fail(error, path, "an object path is read only in a template");
    const std::string& target = json.get_ref<const std::string&>();
    if (reading->build)
        found = reading->build->Object(target);
    else
        reading->references.push_back({target, path, std::move(accepts)});
    return true;
}

}  // namespace detail
}  // namespace engine::content

template <>
struct engine::JsonReadRule<engine::Ref<engine::GameObject>> {
    static bool Read(const Json& json, Ref<GameObject>& out, const std::string& path, std::string& error,
                     ReadContext* context) {
        GameObject* found = nullptr;
        if (!content::detail::ReadObjectPath(json, path, error, context, nullptr, found)) return false;
        out = Ref<GameObject>(found);
        return true;
    }
};

template <class C>
struct engine::JsonReadRule<engine::Ref<C>> {
    static bool Read(const Json& json, Ref<C>& out, const std::string& path, std::string& error, ReadContext* context) {
        GameObject* found = nullptr;
        if (!content::detail::ReadObjectPath(
                json, path, error, context, [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; },
                found))
            return false;
        out = Ref<C>(found ? found->GetComponent<C>() : nullptr);
        return true;
    }
};

template <>
struct engine::JsonReadRule<engine::TemplateRef> {
    static bool Read(const Json& json, TemplateRef& out, const std::string& path, std::string& error, ReadContext*) {
        if (!json.is_string())
            return StrictObject::Fail(error, path, "expected a template name, got " + StrictObject::Describe(json));
        TemplateRef found = Resources::Load(json.get<std::string>());
        if (!found) return StrictObject::Fail(error, path, "no template named '" + json.get<std::string>() + "'");
        out = found;
        return true;
    }
};
