#include "engine/content/JsonTemplate.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/scene/World.h"

#include <optional>

namespace engine::content {

namespace {

using engine::detail::JsonPathChild;

struct CompiledComponent {
    const ComponentType* type;
    std::vector<ComponentApplier> fields;
};

struct CompiledNode {
    std::string name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    bool active = true;
    std::optional<glm::vec3> position, rotation, scale;
    TemplateRef nested;
    std::vector<CompiledComponent> components;
    std::vector<CompiledNode> children;
};

bool ReadVec3(const Json& json, const std::string& path, glm::vec3& out, std::string& error) {
    if (!json.is_array() || json.size() != 3) return detail::Fail(path, "expected [x, y, z]", error);
    for (size_t i = 0; i < 3; ++i) {
        if (!json[i].is_number()) return detail::Fail(JsonPathChild(path, i), "expected number", error);
        out[static_cast<glm::length_t>(i)] = json[i].get<float>();
    }
    return true;
}

bool CompileComponent(const Json& json, const std::string& path, CompileContext& ctx, CompiledComponent& out,
                      std::string& error) {
    if (!json.is_object()) return detail::Fail(path, "expected object", error);
    auto typeIt = json.find("type");
    if (typeIt == json.end() || !typeIt->is_string())
        return detail::Fail(JsonPathChild(path, "type"), "expected a component type name", error);
    const ComponentType* type = ComponentRegistry::Find(typeIt->get<std::string>());
    if (!type)
        return detail::Fail(JsonPathChild(path, "type"), "unknown component '" + typeIt->get<std::string>() + "'",
                            error);
    out.type = type;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "type") continue;
        auto field = type->fields.find(it.key());
        std::string fieldPath = JsonPathChild(path, it.key());
        if (field == type->fields.end()) return detail::Fail(fieldPath, "unknown field of " + type->name, error);
        ComponentApplier apply;
        if (!field->second.compile(it.value(), fieldPath, ctx, apply, error)) return false;
        out.fields.push_back(std::move(apply));
    }
    return true;
}

bool CompileNode(const Json& json, const std::string& path, CompileContext& ctx, CompiledNode& node, bool isRoot,
                 std::string& error) {
    if (!json.is_object()) return detail::Fail(path, "expected object", error);
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        std::string p = JsonPathChild(path, key);
        if (key == "name") {
            if (!v.is_string()) return detail::Fail(p, "expected string", error);
            node.name = v.get<std::string>();
        } else if (key == "tag") {
            if (!v.is_string()) return detail::Fail(p, "expected string", error);
            node.tag = v.get<std::string>();
        } else if (key == "layer") {
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
                return detail::Fail(p, "expected a layer 0..31", error);
            node.layer = v.get<int>();
        } else if (key == "active") {
            if (!v.is_boolean()) return detail::Fail(p, "expected boolean", error);
            node.active = v.get<bool>();
        } else if (key == "position" || key == "rotation" || key == "scale") {
            glm::vec3 value;
            if (!ReadVec3(v, p, value, error)) return false;
            (key == "position" ? node.position : key == "rotation" ? node.rotation : node.scale) = value;
        } else if (key == "template") {
            if (!v.is_string()) return detail::Fail(p, "expected a template name", error);
            node.nested = Resources::Load(v.get<std::string>());
            if (!node.nested) return detail::Fail(p, "no template named '" + v.get<std::string>() + "'", error);
        } else if (key == "components") {
            if (!v.is_array()) return detail::Fail(p, "expected array", error);
            for (size_t i = 0; i < v.size(); ++i) {
                CompiledComponent c;
                if (!CompileComponent(v[i], JsonPathChild(p, i), ctx, c, error)) return false;
                node.components.push_back(std::move(c));
            }
        } else if (key == "children") {
            if (!v.is_array()) return detail::Fail(p, "expected array", error);
            for (size_t i = 0; i < v.size(); ++i) {
                CompiledNode child;
                if (!CompileNode(v[i], JsonPathChild(p, i), ctx, child, false, error)) return false;
                node.children.push_back(std::move(child));
            }
        } else if (!(isRoot && key == "version")) {
            return detail::Fail(p, "unknown key", error);
        }
    }
    if (node.name.empty() && node.nested) node.name = node.nested->name;
    return true;
}

const CompiledNode* FindNode(const CompiledNode& root, const std::string& path) {
    const CompiledNode* at = &root;
    std::string_view rest = path == "." ? std::string_view{} : std::string_view(path);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        const CompiledNode* next = nullptr;
        for (const CompiledNode& child : at->children)
            if (child.name == part) {
                next = &child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return at;
}

bool CheckReferences(const CompiledNode& root, const CompileContext& ctx, std::string& error) {
    for (const ReferenceCheck& ref : ctx.references) {
        const CompiledNode* target = FindNode(root, ref.objectPath);
        if (!target) return detail::Fail(ref.jsonPath, "no object at path '" + ref.objectPath + "'", error);
        if (!ref.accepts || target->nested) continue;  // a nested template's components are its own business
        bool found = false;
        for (const CompiledComponent& c : target->components) found = found || c.type->Satisfies(ref.accepts);
        if (!found)
            return detail::Fail(ref.jsonPath, "the object at '" + ref.objectPath + "' has no matching component",
                                error);
    }
    return true;
}

void BuildNode(const CompiledNode& node, GameObject& object,
               std::vector<std::pair<Component*, const ComponentApplier*>>& pending) {
    if (node.nested && node.nested->build) node.nested->build(object);
    if (!node.name.empty()) object.SetName(node.name);
    if (node.tag) object.SetTag(*node.tag);
    if (node.layer) object.SetLayer(*node.layer);
    Transform& t = object.transform();
    if (node.position) t.SetLocalPosition(*node.position);
    if (node.rotation) t.SetLocalEulerAngles(*node.rotation);
    if (node.scale) t.SetLocalScale(*node.scale);
    for (const CompiledComponent& c : node.components) {
        Component& added = c.type->add(object);
        for (const ComponentApplier& f : c.fields) pending.push_back({&added, &f});
    }
    for (const CompiledNode& child : node.children) {
        GameObject& built = object.world().CreateObject(child.name, &object);
        BuildNode(child, built, pending);
    }
    if (!node.active) object.SetActive(false);
}

}  // namespace

Result<TemplateRef> CompileTemplate(const Json& document, const std::string& defaultName) {
    auto root = std::make_shared<CompiledNode>();
    CompileContext ctx;
    std::string error;
    if (!CompileNode(document, "", ctx, *root, true, error) || !CheckReferences(*root, ctx, error))
        return Failure{std::move(error)};
    std::string name = root->name.empty() ? defaultName : root->name;
    return MakeTemplate(name, [root](GameObject& object) {
        // Fields are applied once the whole tree stands, so references find their objects.
        std::vector<std::pair<Component*, const ComponentApplier*>> pending;
        BuildNode(*root, object, pending);
        BuildContext build(object);
        for (auto& [component, apply] : pending) (*apply)(*component, build);
    });
}

Result<TemplateRef> LoadTemplateFile(const std::filesystem::path& file) {
    Result<Json> document = ReadJsonFile(file);
    if (!document) return Failure{document.error()};
    return CompileTemplate(*document, file.stem().string()).Within(file.string());
}

}  // namespace engine::content
