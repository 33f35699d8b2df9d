#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Template.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Preferences;
class Random;

// A system that lives beside the scene for the life of the World (physics, input, audio mix).
// It hooks the frame where the frame order gives it a place.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Right after the clocks advance, before any component runs: input gathered between frames
    // reaches its listeners here, so the whole frame sees the same input.
    virtual void BeforeFrame() {}
    // Right after the fixed-step callbacks of every fixed step; physics steps and notifies here.
    virtual void AfterFixedStep(float /*step*/) {}
    // Before any objects of a scene that is being replaced are destroyed.
    virtual void BeforeSceneUnload() {}
};

struct SceneDefinition {
    std::string name;
    std::function<void(World&)> build;
};

// The scene and its frame loop. One frame (Step):
//   advance clocks -> systems' BeforeFrame -> first-frame calls -> fixed steps (each: fixed callbacks, then systems'
//   AfterFixedStep)
//   -> first-frame calls of objects created meanwhile -> per-frame calls -> due timed calls and routines
//   -> after-update calls -> end-of-frame destruction and scene load.
// Every stage runs in creation order, so the same inputs and seed replay frame for frame.
class World {
public:
    static constexpr int kPersistentScene = -1;
    static constexpr float kDefaultFixedStep = 0.02f;

    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static system code (singletons, static switches) talks to.
    static World* Current();

    // ---- frame ----
    void Step(float frameSeconds);
    void Pause(bool paused);  // OnApplicationPause on every component
    void Quit();              // OnApplicationQuit on every component, once
    bool quitRequested() const { return quitRequested_; }

    // ---- time ----
    // During fixed-step callbacks deltaTime is the fixed step, as components expect.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double realtimeSinceStartup() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    uint64_t frameCount() const { return frameCount_; }
    uint64_t fixedStepCount() const { return fixedStepCount_; }

    // ---- objects ----
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Spawns a copy of a template at the top level or under a parent, keeping the template's
    // own local placement; the created callbacks run before this returns.
    GameObject& Instantiate(const Template& tmpl, GameObject* parent = nullptr);
    GameObject& Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation, GameObject* parent = nullptr);
    // Builds objects with the created callbacks held back until `build` returns, so designer
    // fields set right after AddComponent are in place when Awake runs.
    void Build(const std::function<void()>& build);

    // At the end of the frame (or after `delay` seconds of game time).
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (types_.Is<T>(*c) && c->IsAlive() && c->isActiveAndEnabled()) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (types_.Is<T>(*c) && c->IsAlive() && c->isActiveAndEnabled()) out.push_back(static_cast<T*>(c));
        return out;
    }
    GameObject* FindObjectByName(std::string_view name) const;
    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const { return objects_.size(); }
    // The serial of the newest object or component: it changes whenever something is created.
    uint64_t lastSerial() const { return serial_; }

    // ---- scenes ----
    void SetBuildList(std::vector<SceneDefinition> scenes);
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    bool LoadScene(int buildIndex);
    bool LoadScene(const std::string& name);
    // Completes at the end of the current frame, when the load happens.
    Future<bool> LoadSceneAsync(int buildIndex);
    Future<bool> LoadSceneAsync(const std::string& name);
    int activeSceneIndex() const { return activeScene_; }
    const std::string& activeSceneName() const;
    Event<int, const std::string&> sceneLoaded;

    // ---- shared facilities ----
    Preferences& prefs() { return *prefs_; }
    void SetPreferences(std::unique_ptr<Preferences> prefs);
    Random& random() { return *random_; }

    // Systems beside the scene, created on first use.
    template <class T>
    T& System() {
        auto& slot = systems_[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_unique<T>(*this);
            systemOrder_.push_back(slot.get());
        }
        return static_cast<T&>(*slot);
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Outside services, found by interface. Each interface has a slot of its own, so a lookup
    // (some run every frame) is an index.
    template <class I>
    void SetService(std::shared_ptr<I> service) {
        const size_t slot = ServiceSlot<I>();
        if (slot >= services_.size()) services_.resize(slot + 1);
        services_[slot] = std::move(service);
    }
    template <class I>
    I* GetService() const {
        const size_t slot = ServiceSlot<I>();
        return slot < services_.size() ? static_cast<I*>(services_[slot].get()) : nullptr;
    }

    // Low-level timed call, not owned by any component (services deliver results through this).
    void Schedule(double gameSeconds, std::function<void()> call, bool realTime = false);

private:
    friend class Component;
    friend class GameObject;
    friend class Transform;

    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };

    void Register(Component& c);
    void Awaken(Component& c);
    void NotifyEnabledState(Component& c);
    void RunFirstFrameCalls();
    static void JoinInCreationOrder(std::vector<Component*>& list, const std::vector<Component*>& more);
    void RunFixedStep();
    template <unsigned Stage, class Call>
    void RunStage(std::vector<Component*>& list, Call call);
    void EndOfFrame();
    void DestroyNow(GameObject& object);
    void FlushGraveyard();
    bool DoLoadScene(int buildIndex);
    int FindScene(const std::string& name) const;
    Scheduler::Clocks clocks() const { return {time_, realTime_, frameCount_}; }
    // One number per service interface, shared by every world: its index in services_.
    static size_t NextServiceSlot();
    template <class I>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }

    ComponentTypes types_;  // before the objects: they use it to the end
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // The stages' lists hold the components that have started, in creation order; the start
    // list those still to start.
    std::vector<Component*> fixedList_, updateList_, lateList_, startList_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    Scheduler scheduler_;  // timed calls and routines
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<std::vector<Component*>>> buildScopes_;

    std::vector<SceneDefinition> buildList_;
    int activeScene_ = -1;
    std::optional<int> pendingScene_;
    std::vector<Future<bool>> pendingSceneFutures_;

    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Random> random_;
    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;
    std::vector<std::shared_ptr<void>> services_;  // by ServiceSlot, null where none is set

    uint64_t serial_ = 0;
    uint64_t frameCount_ = 0;
    uint64_t fixedStepCount_ = 0;
    double time_ = 0.0, fixedTime_ = 0.0, realTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float deltaTime_ = 0.0f, unscaledDeltaTime_ = 0.0f, fixedDeltaTime_ = kDefaultFixedStep;
    float timeScale_ = 1.0f;
    bool inFixedStep_ = false;
    bool startsDue_ = false;  // something may have become ready for its first-frame call
    bool quitRequested_ = false;
    bool quitDelivered_ = false;
    bool tearingDown_ = false;
    bool objectsDied_ = false;  // since the last FlushGraveyard
};

}  // namespace engine
