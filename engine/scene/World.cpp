/*
 * Runs the scene: owns the objects, systems and services, and drives components through their
 * callbacks frame by frame. A new component enters the start list in Register, is awoken by Awaken
 * (at once, or when the outermost Build closes), gets Start in RunFirstFrameCalls and then joins
 * the stage lists that RunStage walks. Destruction ends lifetimes but leaves the memory in place;
 * FlushGraveyard frees it at the end of the frame, so raw pointers in the lists stay readable
 * until then. serial_ numbers objects and components together and gives the creation order the
 * lists keep.
 */
#include "engine/scene/World.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/core/Random.h"
#include "engine/scene/StaticReset.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace engine {

namespace {
World* gCurrent = nullptr;
constexpr double kStepEpsilon = Scheduler::kClockEpsilon;
constexpr int kMaxFixedStepsPerFrame = 16;
}  // namespace

World::World(uint64_t seed) : prefs_(std::make_unique<MemoryPreferences>()), random_(std::make_unique<Random>(seed)) {
    SKYWORM_ASSERT(gCurrent == nullptr, "only one World may exist at a time");
    gCurrent = this;
}

World::~World() {
    tearingDown_ = true;
    // Teardown frees without callbacks: the process (or test) is ending, and OnDestroy handlers
    // would talk to peers that are already gone.
    scheduler_.Clear();
    // Every lifetime ends before the first object is freed.
    for (auto& o : objects_) o->EndLifetime();
    objects_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    // Raw pointers into systems_, so they go before their owners.
    systemOrder_.clear();
    systems_.clear();
    services_.clear();
    // gCurrent is still set while these resets run.
    StaticReset::RunAll();
    gCurrent = nullptr;
}

World* World::Current() { return gCurrent; }

size_t World::NextServiceSlot() {
    // Shared by the whole process. Relaxed order is enough because the numbers only have to be
    // unique; no other data is published through them.
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void World::SetPreferences(std::unique_ptr<Preferences> prefs) {
    SKYWORM_ASSERT(prefs != nullptr, "preferences store required");
    // Frees the previous store, so a reference taken from prefs() earlier must not be used after
    // this.
    prefs_ = std::move(prefs);
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name), ++serial_);
    GameObject& ref = *object;
    ref.scene_ = activeScene_;
    objects_.push_back(std::move(object));
    if (parent) {
        ref.transform().SetParent(&parent->transform(), false);
        // A child belongs to its parent's scene, not the active one: created under a persistent
        // object, it survives scene loads too.
        ref.scene_ = parent->scene_;
    }
    return ref;
}

void World::Build(const std::function<void()>& build) {
    // Scopes nest. While one is open, Register queues components here instead of waking them.
    buildScopes_.push_back(std::make_unique<std::vector<Component*>>());
    build();
    auto pending = std::move(buildScopes_.back());
    // The scope closes before anything wakes, so components added by an Awake call wake at once
    // unless an outer scope is open.
    buildScopes_.pop_back();
    for (Component* c : *pending) {
        if (!c->IsAlive()) continue;
        if (buildScopes_.empty())
            Awaken(*c);
        else
            buildScopes_.back()->push_back(c);
    }
}

GameObject& World::Instantiate(const Template& tmpl, GameObject* parent) {
    GameObject* root = nullptr;
    Build([&] {
        root = &CreateObject(tmpl.name, parent);
        if (tmpl.build) tmpl.build(*root);
    });
    return *root;
}

GameObject& World::Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation, GameObject* parent) {
    GameObject* root = nullptr;
    Build([&] {
        root = &CreateObject(tmpl.name, parent);
        if (tmpl.build) tmpl.build(*root);
        // Set inside the build, so Awake already sees the final placement.
        root->transform().SetPositionAndRotation(position, rotation);
    });
    return *root;
}

void World::Register(Component& c) {
    c.serial_ = ++serial_;
    // Every place that can make a component ready for Start must set this, or RunFirstFrameCalls
    // skips its pass.
    startsDue_ = true;
    components_.push_back(&c);
    startList_.push_back(&c);  // the stage lists take it once it has started
    if (!buildScopes_.empty())
        buildScopes_.back()->push_back(&c);
    else
        Awaken(c);
}

void World::Awaken(Component& c) {
    // Under an inactive object the component stays unawoken and keeps waiting in the start list; a
    // later call can still wake it. Awake runs at most once.
    if (c.awoken_ || !c.object_->activeInHierarchy()) return;
    c.awoken_ = true;
    startsDue_ = true;
    c.Awake();
    // Awake may have destroyed the component.
    if (c.IsAlive()) NotifyEnabledState(c);
}

// Compares the state the component should be in with the one it was last told, so repeated calls
// without a change send nothing.
void World::NotifyEnabledState(Component& c) {
    bool shouldBeEnabled = c.awoken_ && c.IsAlive() && c.isActiveAndEnabled();
    if (shouldBeEnabled == c.enableNotified_) return;
    // Recorded before the callback, so a nested call made by the handler compares against the new
    // state.
    c.enableNotified_ = shouldBeEnabled;
    startsDue_ = true;
    if (shouldBeEnabled)
        c.OnEnable();
    else
        c.OnDisable();
}

void World::Destroy(GameObject* object, float delay) {
    if (!object || object->isDestroyed()) return;
    // A due time of -1 means the next end of frame. With a delay of 2 at time_ 10, the object goes
    // at the end of the first frame whose time_ reaches 12. The delay counts scaled time, so it
    // stands still while timeScale_ is 0.
    delayedDestroys_.push_back({Ref<GameObject>(object), delay > 0.0f ? time_ + delay : -1.0});
}

// Unlike the object overload, this runs the callbacks and ends the lifetime right away; only
// freeing the memory waits for FlushGraveyard.
void World::Destroy(Component* component) {
    if (!component || !component->IsAlive()) return;
    if (component->enableNotified_) {
        component->enableNotified_ = false;
        component->OnDisable();
    }
    if (component->awoken_) component->OnDestroy();
    scheduler_.CancelInvokes(*component, nullptr);
    scheduler_.StopAllOf(*component);
    component->EndLifetime();
    auto& list = component->object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == component; });
    if (it != list.end()) {
        // Ownership moves to the graveyard because components_ and the stage lists still hold raw
        // pointers, and a RunStage loop may be on this very component.
        componentGraveyard_.push_back(std::move(*it));
        list.erase(it);
    }
}

void World::DestroyImmediate(GameObject* object) {
    if (object && !object->isDestroyed()) DestroyNow(*object);
}

void World::DestroyNow(GameObject& object) {
    // Children first, so a parent's OnDestroy still sees a consistent world above it.
    auto kids = object.children_;
    for (GameObject* child : kids)
        if (!child->isDestroyed()) DestroyNow(*child);
    std::vector<Component*> comps;
    for (auto& c : object.components_) comps.push_back(c.get());
    // All the callbacks run before any lifetime ends in the loop below, so a handler can still
    // reach the components beside it.
    for (Component* c : comps) {
        if (!c->IsAlive()) continue;
        if (c->enableNotified_) {
            c->enableNotified_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
    }
    for (Component* c : comps) {
        scheduler_.CancelInvokes(*c, nullptr);
        scheduler_.StopAllOf(*c);
        c->EndLifetime();
    }
    object.transform_.Detach();
    object.EndLifetime();
    // The object itself stays in objects_ until FlushGraveyard sees this flag.
    objectsDied_ = true;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->isDestroyed()) return;
    // DoLoadScene looks at the scene of root objects only, so the object has to become a root to
    // be spared.
    if (object->parentObject()) object->transform().SetParent(nullptr, true);
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = kPersistentScene;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
}

// The first match in creation order wins; inactive objects are not found.
GameObject* World::FindObjectByName(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->isDestroyed() && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

// Returns a snapshot that includes inactive objects, so the caller may destroy objects while
// walking it.
std::vector<GameObject*> World::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->isDestroyed() && !o->parentObject()) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- frame

void World::Step(float frameSeconds) {
    ++frameCount_;
    unscaledDeltaTime_ = frameSeconds;
    deltaTime_ = frameSeconds * timeScale_;
    realTime_ += frameSeconds;
    time_ += deltaTime_;
    // By index, because a hook may create another system through System(), which grows
    // systemOrder_; the newcomer is then reached in this same pass.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->BeforeFrame();

    RunFirstFrameCalls();
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The epsilon lets
    // a sum that rounding left just short of a step still count as one.
    while (fixedAccumulator_ + kStepEpsilon >= fixedDeltaTime_ && timeScale_ > 0.0f) {
        fixedAccumulator_ -= fixedDeltaTime_;
        // A frame of 0.5 s holds 25 steps of 0.02: 16 run, and the 17th pass drops the rest.
        // fixedTime_ does not advance for dropped steps.
        if (++steps > kMaxFixedStepsPerFrame) {
            // A hitch longer than the physics can catch up with: drop the backlog.
            fixedAccumulator_ = 0.0;
            break;
        }
        RunFixedStep();
    }
    // A step taken within the epsilon can leave a tiny negative remainder.
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

    RunFirstFrameCalls();
    RunStage<Component::kUpdate>(updateList_, [](Component& c) { c.Update(); });
    scheduler_.RunTimedCalls(clocks());
    scheduler_.RunRoutines(clocks());
    RunStage<Component::kLate>(lateList_, [](Component& c) { c.LateUpdate(); });
    EndOfFrame();
}

void World::RunFixedStep() {
    // Makes time() and deltaTime() report the fixed clock to the callbacks and the systems'
    // AfterFixedStep.
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
    RunStage<Component::kFixed>(fixedList_, [](Component& c) { c.FixedUpdate(); });
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->AfterFixedStep(fixedDeltaTime_);
    ++fixedStepCount_;
    inFixedStep_ = false;
}

void World::RunFirstFrameCalls() {
    // The components left waiting are not enabled; none can start before something is created,
    // woken or enabled (startsDue_), so a frame without any of that skips the pass.
    if (startList_.empty() || !startsDue_) return;
    // Cleared before the loop, so a Start call that creates or enables something asks for another
    // pass.
    startsDue_ = false;
    std::vector<Component*> waiting, started;
    size_t count = startList_.size();
    // By index and up to the old size: Start may add components, which can reallocate startList_.
    for (size_t i = 0; i < count; ++i) {
        Component* c = startList_[i];
        if (!c->IsAlive() || c->started_) continue;
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            waiting.push_back(c);  // starts when it is first enabled
            continue;
        }
        c->started_ = true;
        c->Start();
        if (c->IsAlive()) started.push_back(c);
    }
    // Components created during these Start calls wait for the next pass.
    for (size_t i = count; i < startList_.size(); ++i) waiting.push_back(startList_[i]);
    startList_ = std::move(waiting);
    // The start list keeps creation order, so `started` is in it too.
    for (auto* list : {&fixedList_, &updateList_, &lateList_}) JoinInCreationOrder(*list, started);
}

// Both lists are in creation order (serials rise along them); so is the result.
void World::JoinInCreationOrder(std::vector<Component*>& list, const std::vector<Component*>& more) {
    if (more.empty()) return;
    const auto middle = static_cast<std::ptrdiff_t>(list.size());
    list.insert(list.end(), more.begin(), more.end());
    // Merging is needed only when the newcomers are not all younger: serials 3, 9 joined by 5, 7
    // become 3, 5, 7, 9, while 3, 4 joined by 5 is a plain append. Late starters come from
    // components that were disabled or inactive at first.
    if (middle > 0 && list[static_cast<size_t>(middle) - 1]->serial_ > more.front()->serial_)
        std::inplace_merge(list.begin(), list.begin() + middle, list.end(),
                           [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
}

// Calls one stage on the list. Entries are only marked for removal during the loop and erased
// after it, so the indices hold while callbacks destroy components. Disabled ones are skipped but
// keep their place.
template <unsigned Stage, class Call>
void World::RunStage(std::vector<Component*>& list, Call call) {
    size_t count = list.size();
    bool dropped = false;
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c->IsAlive() || !(c->stages_ & Stage)) {
            dropped = true;
            continue;
        }
        if (!c->enabled_ || !c->object_->activeInHierarchy()) continue;
        call(*c);
        // The call itself may have ended the component or cleared its stage bit.
        if (!(c->stages_ & Stage) || !c->IsAlive()) dropped = true;
    }
    if (dropped) std::erase_if(list, [](Component* c) { return !c->IsAlive() || !(c->stages_ & Stage); });
}

void World::Pause(bool paused) {
    // A copy, because handlers may create components and grow components_. Disabled components are
    // told too, as long as their object is active.
    auto comps = components_;
    for (Component* c : comps)
        if (c->IsAlive() && c->awoken_ && c->object_->activeInHierarchy()) c->OnApplicationPause(paused);
}

void World::Quit() {
    quitRequested_ = true;
    if (quitDelivered_) return;
    quitDelivered_ = true;
    auto comps = components_;
    // Unlike Pause, this also reaches awoken components on inactive objects.
    for (Component* c : comps)
        if (c->IsAlive() && c->awoken_) c->OnApplicationQuit();
}

// ---------------------------------------------------------------- timed calls and routines

void World::Schedule(double seconds, std::function<void()> call, bool realTime) {
    scheduler_.Schedule(clocks(), seconds, std::move(call), realTime);
}

// ---------------------------------------------------------------- end of frame and scenes

void World::EndOfFrame() {
    auto due = [this](const DelayedDestroy& d) { return d.due < 0.0 || time_ + kStepEpsilon >= d.due; };
    // Most frames with destructions waiting have none due (and none whose object went meanwhile).
    if (std::any_of(delayedDestroys_.begin(), delayedDestroys_.end(),
                    [&](const DelayedDestroy& d) { return !d.object || due(d); })) {
        std::vector<DelayedDestroy> keep;
        // Moved out first, so OnDestroy handlers can queue destructions without disturbing this
        // loop; those wait for the next end of frame, even with no delay.
        auto list = std::move(delayedDestroys_);
        delayedDestroys_.clear();
        for (auto& d : list) {
            // Tested per entry, because an earlier destruction in this loop may have taken the
            // object along, as a child or a duplicate request.
            if (!d.object) continue;
            if (due(d))
                DestroyNow(*d.object);
            else
                keep.push_back(std::move(d));
        }
        for (auto& d : delayedDestroys_) keep.push_back(std::move(d));  // scheduled by OnDestroy handlers
        delayedDestroys_ = std::move(keep);
    }
    if (pendingScene_) {
        int index = *pendingScene_;
        pendingScene_.reset();
        bool ok = DoLoadScene(index);
        // Moved out before completing, so a load requested by whoever waits on a future goes into
        // a fresh list.
        auto futures = std::move(pendingSceneFutures_);
        pendingSceneFutures_.clear();
        for (auto& f : futures) f.Complete(ok);
    }
    FlushGraveyard();
}

void World::FlushGraveyard() {
    scheduler_.Reap();  // stopped routines go before the memory they may point into

    const bool anyDead = std::exchange(objectsDied_, false);
    if (anyDead || !componentGraveyard_.empty()) {
        // The lists are filtered while the dead components still exist, since IsAlive reads them.
        auto gone = [](Component* c) { return !c->IsAlive(); };
        std::erase_if(components_, gone);
        std::erase_if(fixedList_, gone);
        std::erase_if(updateList_, gone);
        std::erase_if(lateList_, gone);
        std::erase_if(startList_, gone);
    }
    if (anyDead) {
        // Stable, so the survivors keep their creation order.
        auto split = std::stable_partition(objects_.begin(), objects_.end(), [](auto& o) { return !o->isDestroyed(); });
        for (auto it = split; it != objects_.end(); ++it) graveyard_.push_back(std::move(*it));
        objects_.erase(split, objects_.end());
    }
    graveyard_.clear();
    componentGraveyard_.clear();
}

void World::SetBuildList(std::vector<SceneDefinition> scenes) { buildList_ = std::move(scenes); }

// Returns the first scene with that name, or -1.
int World::FindScene(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& World::activeSceneName() const {
    // Gives the returned reference something lasting to point at when no valid scene is active.
    static const std::string none;
    return activeScene_ >= 0 && activeScene_ < sceneCountInBuildSettings() ? buildList_[activeScene_].name : none;
}

// Loads immediately, even in the middle of a frame; LoadSceneAsync waits for EndOfFrame.
bool World::LoadScene(int buildIndex) { return DoLoadScene(buildIndex); }

bool World::LoadScene(const std::string& name) {
    int index = FindScene(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not in the build list");
        return false;
    }
    return DoLoadScene(index);
}

Future<bool> World::LoadSceneAsync(int buildIndex) {
    Future<bool> f;
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene index " + std::to_string(buildIndex) + " is not in the build list");
        f.Complete(false);
        return f;
    }
    // A second request in the same frame replaces the index; both futures then receive the result
    // of the one load.
    pendingScene_ = buildIndex;
    pendingSceneFutures_.push_back(f);
    return f;
}

Future<bool> World::LoadSceneAsync(const std::string& name) {
    int index = FindScene(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not in the build list");
        Future<bool> f;
        f.Complete(false);
        return f;
    }
    return LoadSceneAsync(index);
}

bool World::DoLoadScene(int buildIndex) {
    // Checked before anything is torn down, so a bad index leaves the current scene untouched.
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene index " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->BeforeSceneUnload();
    // Checked again per root, since OnDestroy handlers of an earlier root may have destroyed this
    // one.
    for (GameObject* root : rootObjects())
        if (root->scene_ != kPersistentScene && !root->isDestroyed()) DestroyNow(*root);
    // Set before the build, because CreateObject stamps new objects with the active scene.
    activeScene_ = buildIndex;
    const SceneDefinition& scene = buildList_[static_cast<size_t>(buildIndex)];
    Log::Info("Loaded scene " + std::to_string(buildIndex) + " '" + scene.name + "'");
    Build([&] {
        if (scene.build) scene.build(*this);
    });
    // Listeners run after Build, so the new scene's Awake calls are done unless an outer Build is
    // still open.
    sceneLoaded.Invoke(buildIndex, scene.name);
    return true;
}

}  // namespace engine
