#pragma once
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace adkit {

// The scene-singleton base of the kit's managers, one registered component per type T:
//   class RewardedInterstitialManager : public GenericSingletonClass<RewardedInterstitialManager> {};
// Instance() finds an active T in the loaded scenes or creates one on an object named after T.
// Every T survives scene loads; a T on another object created later removes that object.
// A subclass that overrides Awake calls RegisterSingleton() first and stops when it returns false.
template <class T>
class GenericSingletonClass : public engine::Component {
public:
    // Held weakly, so it reads as none once its object is destroyed (or the world torn down).
    static inline engine::Ref<T> instance;

    static T* Instance() {
        if (!instance) {
            engine::World* world = engine::World::Current();
            if (!world) {
                engine::Log::Error("GenericSingletonClass<" + TypeName() + ">: no world to find or create it in");
                return nullptr;
            }
            instance = world->FindObjectOfType<T>();
            if (!instance) {
                // The new component's own creation step registers it.
                T& created = world->CreateObject(TypeName()).template AddComponent<T>();
                if (!instance) instance = &created;
            }
        }
        return instance.get();
    }

    void Awake() override { RegisterSingleton(); }

    // The unqualified class name, "RewardedInterstitialManager".
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
        if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
        return name;
    }

protected:
    // False for a duplicate, whose object is then on its way out.
    bool RegisterSingleton() {
        world().DontDestroyOnLoad(&gameObject());
        T* self = static_cast<T*>(this);
        if (T* registered = instance.get(); registered && &registered->gameObject() != &gameObject()) {
            world().Destroy(&gameObject());
            return false;
        }
        instance = self;
        return true;
    }
};

}  // namespace adkit
