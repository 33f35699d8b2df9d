/*
 * Compiles JSON text into object templates and checks both what they build and how bad input is
 * refused. Compile parses the text and hands the document to CompileTemplate; a test then either
 * instantiates the result in the fixture's world or compares the error string. The components and
 * the crate template have to be registered in SetUpTestSuite first, because the JSON refers to
 * them by name. Two small components and a nested record supply the numbers, vectors, references
 * and lists that the JSON values are read into.
 */
#include "WorldFixture.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/JsonTemplate.h"

#include <limits>

using namespace engine;
using namespace engine::content;

namespace {

// Declares no fields of its own, so it can serve as the end of a component reference and as the
// content of the crate.
struct Target : Component {
    int hits = 0;
};

// A plain list element and not a component, so it is read through the Fields visitor instead of
// DeclareFields. The keys given to the visitor also appear in the unknown-key error, in this
// order: target, weight.
struct Link {
    Ref<Target> target;
    float weight = 1.0f;
    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("weight", weight);
    }
};

struct Wired : Component {
    float speed = 5.0f;
    int count = 0;
    glm::vec3 offset{0.0f};
    Ref<GameObject> other;
    Ref<Target> target;
    std::vector<Link> links;
    TemplateRef spawn;
    // Stays at -1 if Awake never runs, and would become 5 if Awake ran before the JSON value
    // replaced the default speed.
    int speedSeenInAwake = -1;
    void Awake() override { speedSeenInAwake = static_cast<int>(speed); }

    // Binds JSON keys to members. The key "sped" is refused because no call here names it, and the
    // range on count lets 3 through but refuses 11.
    static void DeclareFields(ComponentFields<Wired> fields) {
        fields.Field("speed", &Wired::speed)
            .Field("count", &Wired::count, Range{0, 10})
            .Field("offset", &Wired::offset)
            .Field("other", &Wired::other)
            .Field("target", &Wired::target)
            .Field("links", &Wired::links)
            .Field("spawn", &Wired::spawn);
    }
};

class JsonTemplates : public testing_support::WorldFixture {
protected:
    static void SetUpTestSuite() {
        ComponentRegistry::Register<Target>("Target");
        ComponentRegistry::Register<Wired>("Wired");
        Resources::Register("Tests/Crate",
                            MakeTemplate("Crate", [](GameObject& root) { root.AddComponent<Target>(); }));
    }

    // A parse failure is passed on with its message unchanged, so a test sees parser errors and
    // template errors through the same Result.
    Result<TemplateRef> Compile(const char* text) {
        Result<Json> doc = ParseJson(text);
        if (!doc) return Failure{doc.error()};
        return CompileTemplate(*doc, "fallback");
    }
};

TEST_F(JsonTemplates, BuildsTheTreeWithFieldsAndReferencesBeforeAwake) {
    auto tmpl = Compile(R"({
        "version": 1, "name": "Level", "position": [0, 0, 5],
        "components": [ { "type": "Wired", "speed": 12.5, "count": 3, "offset": [1, 2, 3],
                          "other": "Body/Tail", "target": "Body",
                          "links": [ { "target": "Body", "weight": "Infinity" } ], "spawn": "Tests/Crate" } ],
        "children": [
            { "name": "Body", "tag": "Player", "layer": 6, "components": [ { "type": "Target" } ],
              "children": [ { "name": "Tail", "position": [0, 0, -1], "scale": [2, 2, 2] } ] },
            { "template": "Tests/Crate", "position": [4, 0, 0] }
        ] })");
    ASSERT_TRUE(tmpl) << tmpl.error();
    GameObject& level = world->Instantiate(**tmpl);
    auto* wired = level.GetComponent<Wired>();
    ASSERT_NE(wired, nullptr);
    // The cast cuts 12.5 to 12, so this value proves that speed was already set when Awake ran.
    EXPECT_EQ(wired->speedSeenInAwake, 12);
    EXPECT_EQ(wired->count, 3);
    EXPECT_EQ(wired->offset, glm::vec3(1, 2, 3));
    GameObject* body = level.Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->tag(), "Player");
    EXPECT_EQ(body->layer(), 6);
    // The path starts below the root, which carries Wired here, so "Body/Tail" reaches a
    // grandchild without mentioning Level.
    EXPECT_EQ(wired->other.get(), level.Find("Body/Tail"));
    EXPECT_EQ(wired->target.get(), body->GetComponent<Target>());
    ASSERT_EQ(wired->links.size(), 1u);
    // JSON has no number for infinity, so the text spells it as a string.
    EXPECT_EQ(wired->links[0].weight, std::numeric_limits<float>::infinity());
    EXPECT_EQ(wired->spawn, Resources::Load("Tests/Crate"));
    // The position adds up along the parents: 5 from Level, nothing from Body, which gives no
    // position, and -1 from Tail make z = 4.
    EXPECT_EQ(level.Find("Body/Tail")->transform().position(), glm::vec3(0, 0, 4));
    // The JSON child gives no name, so this lookup depends on the name that the crate template
    // brings along.
    GameObject* crate = level.Find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_NE(crate->GetComponent<Target>(), nullptr);

    // Every spawn is a fresh copy.
    GameObject& second = world->Instantiate(**tmpl);
    EXPECT_NE(second.GetComponent<Wired>()->target.get(), wired->target.get());
}

TEST_F(JsonTemplates, RejectsBrokenTemplatesNamingThePath) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The whole message is compared, so the path and the wording both count. The layer value is
    // 2^32 + 1, which would wrap to a valid 1 if it were narrowed to 32 bits before the range
    // check. Broken references are reported by the compile step too, before anything is
    // instantiated.
    for (Case c : {
             Case{R"({"components": [{"type": "Nope"}]})", "components[0].type: unknown component 'Nope'"},
             Case{R"({"components": [{"type": "Wired", "sped": 1}]})", "components[0].sped: unknown field of Wired"},
             Case{R"({"components": [{"type": "Wired", "speed": "fast"}]})",
                  "components[0].speed: expected a number, got \"fast\""},
             Case{R"({"components": [{"type": "Wired", "count": 11}]})",
                  "components[0].count: expected a whole number from 0 to 10, got 11"},
             Case{R"({"components": [{"type": "Wired", "links": [{"target": 3}]}]})",
                  "components[0].links[0].target: expected an object path, got 3"},
             Case{R"({"components": [{"type": "Wired", "other": "Missing"}]})",
                  "components[0].other: no object at path 'Missing'"},
             Case{R"({"components": [{"type": "Wired", "target": "A"}], "children": [{"name": "A"}]})",
                  "components[0].target: the object at 'A' has no matching component"},
             Case{R"({"components": [{"type": "Wired", "links": [{"target": "", "wieght": 2}]}]})",
                  "components[0].links[0].wieght: unknown key (expected one of: target, weight)"},
             Case{R"({"children": [{"template": "Tests/None"}]})",
                  "children[0].template: no template named 'Tests/None'"},
             Case{R"({"position": [1, 2]})", "position: expected [x, y, z], got 2 values"},
             Case{R"({"layer": 4294967297})", "layer: expected a whole number from 0 to 31, got 4294967297"},
             Case{R"({"children": [{"colour": "red"}]})",
                  "children[0].colour: unknown key (expected one of: name, tag, layer, active, position, rotation, "
                  "scale, template, components, children)"},
             Case{R"({"name": "A", "name": "B"})", "document: the key \"name\" appears twice"},
         }) {
        auto compiled = Compile(c.text);
        ASSERT_FALSE(compiled) << c.text;
        EXPECT_EQ(compiled.error(), c.expected);
    }
}

TEST_F(JsonTemplates, FileErrorsNameTheFile) {
    auto read = LoadTemplateFile("/nonexistent/level.json");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "/nonexistent/level.json: cannot be read (No such file or directory)");
}

}  // namespace
