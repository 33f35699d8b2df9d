/*
 * Checks how renderers share, copy and place what they draw. Several renderers can hold one
 * material through sharedMaterial(), while material() swaps in a private copy, so the tests edit
 * one side and read the other to see what leaked. The later tests follow a corner of each shape
 * through the model matrix and read line points in local and world space. Objects live in the
 * fixture's world, which one test replaces to see the default material restored.
 */
#include "WorldFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

class MaterialTest : public testing_support::WorldFixture {};

TEST_F(MaterialTest, InstanceIsolatesOneRendererFromTheSharedMaterial) {
    auto strip = std::make_shared<Material>("Strip", glm::vec4(0, 0, 1, 1));
    auto& a = Object("a").AddComponent<MeshRenderer>();
    auto& b = Object("b").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(strip);
    b.SetSharedMaterial(strip);

    // The first call copies the shared material and makes the copy this renderer's own, so the
    // edits below must not show in strip or in b. The reference is kept to prove that later calls
    // return the same object.
    Material& lit = a.material();
    lit.EnableKeyword(Material::kEmission);
    lit.color = glm::vec4(1, 0, 0, 1);

    EXPECT_EQ(lit.name, "Strip (Instance)");
    EXPECT_EQ(&a.material(), &lit) << "one instance per renderer, not one per call";
    EXPECT_EQ(a.sharedMaterial().get(), &lit) << "the renderer now draws its instance";
    EXPECT_TRUE(a.hasMaterialInstance());
    EXPECT_EQ(strip->color, glm::vec4(0, 0, 1, 1));
    EXPECT_FALSE(strip->IsKeywordEnabled(Material::kEmission));
    EXPECT_EQ(b.sharedMaterial(), strip);
    EXPECT_FALSE(b.hasMaterialInstance());

    // Editing the asset still reaches every renderer that shares it, and only those.
    strip->color = glm::vec4(0, 1, 0, 1);
    EXPECT_EQ(b.sharedMaterial()->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(a.material().color, glm::vec4(1, 0, 0, 1));

    // Assigning a material ends the instance; the next edit copies the new one.
    a.SetSharedMaterial(strip);
    EXPECT_FALSE(a.hasMaterialInstance());
    EXPECT_EQ(a.material().color, glm::vec4(0, 1, 0, 1));
    // Asking for the material again made a fresh copy of strip, so the colour matches while the
    // address differs.
    EXPECT_NE(&a.material(), strip.get());
}

TEST_F(MaterialTest, KeywordsSwitchOnceAndAreCaseSensitive) {
    Material m;
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_GLOSS");
    EXPECT_EQ(m.keywords(), (std::vector<std::string>{"_EMISSION", "_GLOSS"}));
    EXPECT_TRUE(m.emissive());
    EXPECT_FALSE(m.IsKeywordEnabled("_emission"));
    m.DisableKeyword("_EMISSION");
    m.DisableKeyword("_MISSING");
    EXPECT_FALSE(m.emissive());
    EXPECT_EQ(m.keywords(), (std::vector<std::string>{"_GLOSS"}));
}

TEST_F(MaterialTest, DefaultMaterialIsSharedUntilEditedAndCleanInTheNextWorld) {
    auto& a = Object("a").AddComponent<MeshRenderer>();
    auto& b = Object("b").AddComponent<MeshRenderer>();
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());
    // Editing through material() copies the default first, which is why b still reads white.
    a.material().color = glm::vec4(1, 0, 0, 1);
    EXPECT_EQ(b.sharedMaterial()->color, glm::vec4(1.0f));

    // Code that edits the shared default anyway must not leak into the next test or run.
    Material::Default()->EnableKeyword(Material::kEmission);
    // The old world has to be gone before the new one is built. The default material outlives
    // both, so the keyword set above would still be there unless changing worlds restored it.
    world.reset();
    world = std::make_unique<World>(1);
    EXPECT_FALSE(Material::Default()->emissive());
}

TEST_F(MaterialTest, MeshModelMatrixScalesTheUnitShapeBySizeThenTransform) {
    struct Case {
        PrimitiveShape shape;
        glm::vec3 size;
        glm::vec3 unit;
    };
    // Unit holds the size each shape really uses: a sphere takes x for all three axes, a capsule
    // takes x again for its depth, and a plane ignores y and uses 1.
    for (Case c :
         {Case{PrimitiveShape::Box, {1, 2, 3}, {1, 2, 3}}, Case{PrimitiveShape::Sphere, {2, 9, 9}, {2, 2, 2}},
          Case{PrimitiveShape::Capsule, {1, 3, 9}, {1, 3, 1}}, Case{PrimitiveShape::Plane, {4, 9, 5}, {4, 1, 5}}}) {
        auto& o = Object();
        o.transform().SetPosition({10, 0, 0});
        o.transform().SetLocalScale({2, 2, 2});
        auto& r = o.AddComponent<MeshRenderer>(c.shape, c.size);
        // The corner at 0.5 under a scale of 2 lands exactly one unit size from the centre. The
        // box of size 1, 2, 3 gives 0.5 * 2 * (1, 2, 3), so its corner is at (11, 2, 3).
        glm::vec4 corner = r.modelMatrix() * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
        EXPECT_EQ(glm::vec3(corner), glm::vec3(10, 0, 0) + c.unit) << static_cast<int>(c.shape);
    }
}

TEST_F(MaterialTest, LinePointsInLocalSpaceFollowTheObject) {
    auto& o = Object("laser");
    auto& line = o.AddComponent<LineRenderer>();
    ASSERT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.GetPosition(1), glm::vec3(0, 0, 1));
    line.SetPosition(0, {1, 2, 3});
    EXPECT_EQ(line.GetPosition(0), glm::vec3(1, 2, 3));
    EXPECT_EQ(line.WorldPosition(0), glm::vec3(1, 2, 3));

    line.useWorldSpace = false;
    o.transform().SetPosition({0, 10, 0});
    // The stored point (1, 2, 3) is now read relative to the object, so moving the object up by 10
    // gives (1, 12, 3).
    EXPECT_EQ(line.WorldPosition(0), glm::vec3(1, 12, 3));
    // Growing the line keeps the points already set and fills the new one with zero.
    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPosition(2), glm::vec3(0.0f));
    EXPECT_EQ(line.GetPosition(0), glm::vec3(1, 2, 3));
}

}  // namespace
