/*
 * Checks the world's service registry, which is keyed by interface type and shares ownership of
 * what it is given. One test sets, replaces and clears services while watching that a second
 * interface is unaffected; the other follows a service's lifetime through a weak pointer.
 */
#include "WorldFixture.h"

#include <memory>

using namespace engine;

namespace {

struct Clock {
    virtual ~Clock() = default;
    virtual int Now() const = 0;
};
struct Radio {
    virtual ~Radio() = default;
    int volume = 3;
};
// A service behind a second base, so the interface sits at an offset inside the object.
struct Padding {
    virtual ~Padding() = default;
    double unused = 0.0;
};
struct FixedClock : Padding, Clock {
    explicit FixedClock(int t) : t(t) {}
    int Now() const override { return t; }
    int t;
};

class ServiceLookup : public testing_support::WorldFixture {};

TEST_F(ServiceLookup, FindsEachInterfaceAndSeesReplacements) {
    EXPECT_EQ(world->GetService<Clock>(), nullptr);
    auto first = std::make_shared<FixedClock>(1);
    world->SetService<Clock>(first);
    EXPECT_EQ(world->GetService<Radio>(), nullptr);
    // The cast moves the pointer past the Padding base, so a lookup that returned the address of
    // the whole object would fail here.
    ASSERT_EQ(world->GetService<Clock>(), static_cast<Clock*>(first.get()));
    EXPECT_EQ(world->GetService<Clock>()->Now(), 1);

    auto radio = std::make_shared<Radio>();
    world->SetService<Radio>(radio);
    world->SetService<Clock>(std::make_shared<FixedClock>(2));
    EXPECT_EQ(world->GetService<Clock>()->Now(), 2);
    EXPECT_EQ(world->GetService<Radio>(), radio.get());

    world->SetService<Clock>(nullptr);
    EXPECT_EQ(world->GetService<Clock>(), nullptr);
    EXPECT_EQ(world->GetService<Radio>(), radio.get());
}

TEST_F(ServiceLookup, KeepsTheServiceAliveAndANewWorldStartsWithout) {
    std::weak_ptr<FixedClock> watch;
    {
        auto clock = std::make_shared<FixedClock>(7);
        watch = clock;
        world->SetService<Clock>(clock);
    }
    // The block's shared_ptr is gone and a weak_ptr does not own, so the world's share alone keeps
    // the clock alive.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(world->GetService<Clock>()->Now(), 7);
    world.reset();
    EXPECT_TRUE(watch.expired());
    world = std::make_unique<World>(1);
    EXPECT_EQ(world->GetService<Clock>(), nullptr);
}

}  // namespace
