/*
 * Compiles JSON values into functions that later write them onto live objects, so bad input is
 * reported before anything is built. Compile picks a branch by the field's type, checks the value
 * and hands back a FieldApplier; vectors and records recurse and combine the appliers of their
 * parts. Object references are gathered in CompileContext on the way, since their targets can be
 * checked only against the whole tree, and BuildContext resolves them when the appliers run.
 */
#pragma once
#include "engine/core/Json.h"
#include "engine/core/StrictObject.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

#include <functional>
#include <limits>
#include <memory>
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
    // Held by reference, so the context must not outlive the root object.
    GameObject& root_;
};

// A reference a field makes to another object of the same template, checked once the whole
// tree is known: the path must exist and, for component references, carry a matching component.
struct ReferenceCheck {
    // Two different paths: objectPath leads to the target in the object tree, while jsonPath is
    // the place in the document that an error should point to.
    std::string objectPath;
    std::string jsonPath;
    std::function<bool(const Component&)> accepts;  // null: any object will do
    std::string expected;
};

// One instance is passed down through all nested Compile calls, so references from deep inside
// records and arrays end up in one list.
struct CompileContext {
    std::vector<ReferenceCheck> references;
};

// Carries its checked value by copy, so it can be run again for every spawn after the JSON is
// gone.
template <class F>
using FieldApplier = std::function<void(F&, const BuildContext&)>;

namespace detail {

template <class T>
inline constexpr bool kIsRef = false;
// Ref<GameObject> matches too, which is why Compile tests for that type before it asks kIsRef.
template <class T>
inline constexpr bool kIsRef<Ref<T>> = true;

bool Fail(const std::string& path, const std::string& what, std::string& error);

// Declared ahead because RecordCompiler calls Compile and Compile in turn creates a
// RecordCompiler.
template <class F>
bool Compile(const Json& json, const std::string& path, CompileContext& ctx, FieldApplier<F>& out, std::string& error);

// Runs a record's Fields and hands each field to `onField(name, F&)` as a void pointer plus
// the typed compile step, so a record's fields can be addressed by name.
template <class R>
class RecordCompiler {
public:
    // The JSON, context and error string are held by reference and must outlive the compiler; the
    // applier made by Finish keeps none of them.
    RecordCompiler(const Json& json, std::string path, CompileContext& ctx, std::string& error)
        : json_(json), path_(std::move(path)), ctx_(ctx), error_(error) {}

    template <class F>
    void operator()(std::string_view name, F&) {
        // After a failure the remaining fields are skipped, so the first error is the one
        // reported.
        if (failed_) return;
        // Noted even when the JSON lacks the key, because Finish treats keys outside this list as
        // unknown.
        known_.emplace_back(name);
        auto it = json_.find(std::string(name));
        // An absent key gets no applier, so the record keeps the value it already has.
        if (it == json_.end()) return;
        FieldApplier<F> apply;
        if (!Compile<F>(*it, engine::detail::JsonPathChild(path_, name), ctx_, apply, error_)) {
            failed_ = true;
            return;
        }
        // The type is erased so that appliers of different types fit one list. The cast back holds
        // because Setter passes the field of the same name, so a record must not use one name for
        // two types.
        appliers_.push_back(
            {std::string(name), [apply](void* field, const BuildContext& b) { apply(*static_cast<F*>(field), b); }});
    }

    // Call this after the record's Fields has run over the compiler; before that known_ is empty
    // and any key would be refused.
    bool Finish(FieldApplier<R>& out) {
        if (failed_) return false;
        for (auto it = json_.begin(); it != json_.end(); ++it)
            if (std::find(known_.begin(), known_.end(), it.key()) == known_.end())
                return Fail(engine::detail::JsonPathChild(path_, it.key()), "unknown field", error_);
        auto appliers = std::move(appliers_);
        out = [appliers](R& record, const BuildContext& b) {
            // Fields are found again by name, not by stored address, so one applier works on any
            // instance. A record of five fields with three given makes fifteen name comparisons.
            for (auto& [name, apply] : appliers) {
                Setter setter{name, apply, b};
                record.Fields(setter);
            }
        };
        return true;
    }

private:
    struct Setter {
        const std::string& name;
        const std::function<void(void*, const BuildContext&)>& apply;
        const BuildContext& build;
        template <class F>
        void operator()(std::string_view n, F& field) {
            if (n == name) apply(&field, build);
        }
    };
    const Json& json_;
    std::string path_;
    CompileContext& ctx_;
    std::string& error_;
    bool failed_ = false;
    std::vector<std::string> known_;
    std::vector<std::pair<std::string, std::function<void(void*, const BuildContext&)>>> appliers_;
};

template <class F>
bool Compile(const Json& json, const std::string& path, CompileContext& ctx, FieldApplier<F>& out, std::string& error) {
    if constexpr (std::is_same_v<F, Ref<GameObject>>) {
        if (!json.is_string()) return Fail(path, "expected an object path", error);
        std::string target = json.get<std::string>();
        // Null accepts means that the object's existence is enough.
        ctx.references.push_back({target, path, nullptr, "an object"});
        out = [target](F& f, const BuildContext& b) { f = Ref<GameObject>(b.Object(target)); };
        return true;
    } else if constexpr (kIsRef<F>) {
        using C = std::remove_pointer_t<decltype(std::declval<F>().get())>;
        if (!json.is_string()) return Fail(path, "expected an object path", error);
        std::string target = json.get<std::string>();
        // The dynamic_cast also lets in types derived from C, so a reference to a base class can
        // be met by any of its kinds.
        ctx.references.push_back(
            {target, path, [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }, "a component"});
        // The component is looked up at spawn time, on the newly built object; a path that finds
        // nothing gives a null reference.
        out = [target](F& f, const BuildContext& b) {
            GameObject* o = b.Object(target);
            f = F(o ? o->GetComponent<C>() : nullptr);
        };
        return true;
    } else if constexpr (std::is_same_v<F, TemplateRef>) {
        if (!json.is_string()) return Fail(path, "expected a template name", error);
        // Looked up while compiling, not at spawn, so the named template must be available by
        // then.
        TemplateRef tmpl = Resources::Load(json.get<std::string>());
        if (!tmpl) return Fail(path, "no template named '" + json.get<std::string>() + "'", error);
        out = [tmpl](F& f, const BuildContext&) { f = tmpl; };
        return true;
    } else if constexpr (engine::detail::kIsVector<F>) {
        using E = typename F::value_type;
        if (!json.is_array()) return Fail(path, "expected array", error);
        std::vector<FieldApplier<E>> elements;
        for (size_t i = 0; i < json.size(); ++i) {
            FieldApplier<E> e;
            if (!Compile<E>(json[i], engine::detail::JsonPathChild(path, i), ctx, e, error)) return false;
            elements.push_back(std::move(e));
        }
        out = [elements](F& f, const BuildContext& b) {
            // The array replaces what the field held, defaults included, instead of adding to it.
            f.clear();
            for (auto& e : elements) {
                // Each element starts from its type's defaults, which remain for keys that a
                // record element leaves out.
                E value{};
                e(value, b);
                f.push_back(std::move(value));
            }
        };
        return true;
    } else if constexpr (std::is_floating_point_v<F>) {
        // Break thresholds are often unbounded; JSON has no infinity, so it is spelled out.
        F value{};
        if (json.is_string() && (json == "Infinity" || json == "-Infinity")) {
            value = json == "Infinity" ? std::numeric_limits<F>::infinity() : -std::numeric_limits<F>::infinity();
        } else if (!StrictObject::ReadValue(json, value, path, error)) {
            return false;
        }
        out = [value](F& f, const BuildContext&) { f = value; };
        return true;
    } else if constexpr (engine::detail::kIsGlmVector<F>) {
        F value{};
        if (json.is_array()) {
            // The count must match exactly: a three-part vector takes [1, 2, 3] but not [1, 2].
            // Forms other than an array go to ReadValue.
            if (json.size() != static_cast<size_t>(F::length()))
                return Fail(path, "expected " + std::to_string(F::length()) + " numbers", error);
            for (glm::length_t i = 0; i < F::length(); ++i) {
                if (!json[static_cast<size_t>(i)].is_number())
                    return Fail(engine::detail::JsonPathChild(path, static_cast<size_t>(i)), "expected number", error);
                value[i] = json[static_cast<size_t>(i)].template get<float>();
            }
        } else if (!StrictObject::ReadValue(json, value, path, error)) {
            return false;
        }
        out = [value](F& f, const BuildContext&) { f = value; };
        return true;
    } else if constexpr (engine::detail::JsonRecord<F>) {
        if (!json.is_object()) return Fail(path, "expected object", error);
        RecordCompiler<F> compiler(json, path, ctx, error);
        // Exists just so that Fields can visit the names and types; its values are thrown away.
        F scratch{};
        scratch.Fields(compiler);
        return compiler.Finish(out);
    } else {
        F value{};
        if (!StrictObject::ReadValue(json, value, path, error)) return false;
        out = [value](F& f, const BuildContext&) { f = value; };
        return true;
    }
}

}  // namespace detail
}  // namespace engine::content
