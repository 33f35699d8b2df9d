/*
 * Turns a JSON document into a template that can be spawned many times. CompileTemplate first
 * parses the document into a tree of CompiledNode, dry-running every component field and
 * collecting object references, then checks those references against the finished tree. The
 * template's build function keeps that tree: it creates objects and components first and reads the
 * fields onto them in a second pass, when all the targets exist. Parsing and spawning share
 * ReadFields, so both follow the same rules.
 */
#include "engine/content/JsonTemplate.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

#include <optional>

namespace engine::content {

namespace {

using engine::detail::JsonPathChild;

// A component as the template names it: its type and its JSON object, whose fields are read again
// onto every spawn (they were checked, references and all, when the template was compiled).
struct CompiledComponent {
    // Points into the registry's map, which keeps its entries in place as other types are added.
    const ComponentType* type;
    std::shared_ptr<const Json> json;
    std::string path;
    std::vector<std::pair<std::string, const FieldSpec*>> fields;  // in the file's order
};

// One object of the template. The optionals stay empty when the file leaves a key out, so that
// BuildNode can tell "not given" from a given zero and leave the existing value alone.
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

// Reads every field of `component` onto `target`, or only checks them (null).
bool ReadFields(const CompiledComponent& component, Component* target, TemplateReading& reading, std::string& error) {
    // The reader is made afresh for each pass, with the stored path, so errors at spawn point to
    // the same place as errors at compile.
    StrictObject object(*component.json, component.path, error, JsonSource::HandWritten, &reading);
    for (const auto& [key, field] : component.fields) field->read(object, key, target);
    // Unknown keys need no check here: CompileComponent has already refused them by the type's
    // field list.
    return object.ok();
}

bool CompileComponent(const Json& json, const std::string& path, TemplateReading& reading, CompiledComponent& out,
                      std::string& error) {
    if (!json.is_object())
        return StrictObject::Fail(error, path, "expected an object, got " + StrictObject::Describe(json));
    auto typeIt = json.find("type");
    if (typeIt == json.end() || !typeIt->is_string())
        return StrictObject::Fail(error, JsonPathChild(path, "type"), "expected a component type name");
    const ComponentType* type = ComponentRegistry::Find(typeIt->get<std::string>());
    if (!type)
        return StrictObject::Fail(error, JsonPathChild(path, "type"),
                                  "unknown component '" + typeIt->get<std::string>() + "'");
    out.type = type;
    // A copy, because spawns read it long after the caller's document may be gone. It is shared,
    // so copying a CompiledComponent does not copy the JSON.
    out.json = std::make_shared<const Json>(json);
    out.path = path;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // This key picks the component type and is not one of its fields.
        if (it.key() == "type") continue;
        auto field = type->fields.find(it.key());
        if (field == type->fields.end())
            return StrictObject::Fail(error, JsonPathChild(path, it.key()), "unknown field of " + type->name);
        out.fields.emplace_back(it.key(), &field->second);
    }
    // A dry run: with a null target the values go into scratch variables and setters are not
    // called, but errors and references are still gathered.
    return ReadFields(out, nullptr, reading, error);
}

bool CompileNode(const Json& json, const std::string& path, TemplateReading& reading, CompiledNode& node, bool isRoot,
                 std::string& error) {
    StrictObject object(json, path, error, JsonSource::HandWritten, &reading);
    // The version key is let through for the root alone.
    if (isRoot) object.Known("version");
    object.String("name", node.name);
    if (std::string tag; object.String("tag", tag)) node.tag = tag;
    if (int64_t layer = 0; object.Integer("layer", layer, 0, 31)) node.layer = static_cast<int>(layer);
    object.Bool("active", node.active);
    // Pairs each key with the optional it fills, so an absent key leaves its slot empty.
    for (auto [key, slot] : {std::pair{"position", &node.position}, std::pair{"rotation", &node.rotation},
                             std::pair{"scale", &node.scale}})
        if (glm::vec3 value{0.0f}; object.Field(key, value)) *slot = value;
    object.Field("template", node.nested);
    if (const Json* components = object.Value("components")) {
        if (!components->is_array())
            return object.Fail("components", "expected an array, got " + StrictObject::Describe(*components));
        for (size_t i = 0; i < components->size(); ++i) {
            CompiledComponent c;
            if (!CompileComponent((*components)[i], JsonPathChild(object.PathOf("components"), i), reading, c, error))
                return false;
            node.components.push_back(std::move(c));
        }
    }
    if (const Json* children = object.Value("children")) {
        if (!children->is_array())
            return object.Fail("children", "expected an array, got " + StrictObject::Describe(*children));
        for (size_t i = 0; i < children->size(); ++i) {
            CompiledNode child;
            if (!CompileNode((*children)[i], JsonPathChild(object.PathOf("children"), i), reading, child, false, error))
                return false;
            node.children.push_back(std::move(child));
        }
    }
    // Comes after all the keys have been asked for, children included.
    if (!object.Finish()) return false;
    // A nameless node takes its nested template's name. This is settled before the references are
    // checked, so paths can use that name.
    if (node.name.empty() && node.nested) node.name = node.nested->name;
    return true;
}

// Follows a path such as "Body/Arm" one part at a time: the root's child Body, then Body's child
// Arm. An empty path or "." gives the root, as in BuildContext::Object. Among siblings of the same
// name the first is taken, with no second try if the rest of the path fails there.
const CompiledNode* FindNode(const CompiledNode& root, const std::string& path) {
    const CompiledNode* at = &root;
    std::string_view rest = path == "." ? std::string_view{} : std::string_view(path);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        // Without a slash the count is npos, so the part is all that remains.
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

bool CheckReferences(const CompiledNode& root, const TemplateReading& reading, std::string& error) {
    for (const ReferenceCheck& ref : reading.references) {
        // The search covers nodes written in this document; objects that a nested template brings
        // in have no CompiledNode here.
        const CompiledNode* target = FindNode(root, ref.objectPath);
        if (!target) return StrictObject::Fail(error, ref.jsonPath, "no object at path '" + ref.objectPath + "'");
        if (!ref.accepts || target->nested) continue;  // a nested template's components are its own business
        bool found = false;
        for (const CompiledComponent& c : target->components) found = found || c.type->Satisfies(ref.accepts);
        if (!found)
            return StrictObject::Fail(error, ref.jsonPath,
                                      "the object at '" + ref.objectPath + "' has no matching component");
    }
    return true;
}

// Builds one node and its children, parents first, and puts components that have fields on pending
// instead of filling them in. The pointers to CompiledComponent stay valid because the template's
// build function owns the tree.
void BuildNode(const CompiledNode& node, GameObject& object,
               std::vector<std::pair<Component*, const CompiledComponent*>>& pending) {
    // The nested template goes first, so the name, tag, layer and transform given by this node
    // override its values.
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
        if (!c.fields.empty()) pending.push_back({&added, &c});
    }
    for (const CompiledNode& child : node.children) {
        GameObject& built = object.world().CreateObject(child.name, &object);
        BuildNode(child, built, pending);
    }
    // Set after the node's components and children are in place. An active of true does nothing,
    // so it does not switch on an object that the nested template left inactive.
    if (!node.active) object.SetActive(false);
}

}  // namespace

Result<TemplateRef> CompileTemplate(const Json& document, const std::string& defaultName) {
    // Shared ownership lets the build function be copied while its spawns use one tree, which they
    // just read.
    auto root = std::make_shared<CompiledNode>();
    TemplateReading reading;
    std::string error;
    // The order matters: references are checked against a complete tree, so they wait until
    // CompileNode has succeeded.
    if (!CompileNode(document, "", reading, *root, true, error) || !CheckReferences(*root, reading, error))
        return Failure{std::move(error)};
    std::string name = root->name.empty() ? defaultName : root->name;
    return MakeTemplate(name, [root](GameObject& object) {
        // Fields are applied once the whole tree stands, so references find their objects.
        std::vector<std::pair<Component*, const CompiledComponent*>> pending;
        BuildNode(*root, object, pending);
        BuildContext build(object);
        // A fresh reading for this spawn, apart from the one used to compile, with build set so
        // that paths resolve among the objects just made.
        TemplateReading reading;
        reading.build = &build;
        for (auto& [component, compiled] : pending) {
            std::string error;
            // A failure is logged and the loop goes on, so the other components still get their
            // fields.
            if (!ReadFields(*compiled, component, reading, error))
                Log::Error("template '" + object.name() +
                           "': " + error);  // checked at compile: a registry changed since
        }
    });
}

Result<TemplateRef> LoadTemplateFile(const std::filesystem::path& file) {
    Result<Json> document = ReadJsonFile(file);
    if (!document) return Failure{document.error()};
    // The stem is the fallback name: "gate.json" gives "gate" when the root names neither itself
    // nor a nested template.
    return CompileTemplate(*document, file.stem().string()).Within(file.string());
}

}  // namespace engine::content
