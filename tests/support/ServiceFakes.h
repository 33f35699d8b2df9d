/*
 * Replaces outside services with plain objects whose public fields a test sets or reads. Some
 * record what they are sent, others report values the test has chosen, and the memory and
 * preferences doubles do both. Install creates one, registers it in the world under its service
 * interface and hands back a reference, through which the test steers it while the game reaches it
 * by the interface.
 */
#pragma once
#include "engine/core/MemoryPreferences.h"
#include "engine/core/Preferences.h"
#include "engine/scene/World.h"
#include "services/DeviceInfo.h"
#include "services/EventAnalytics.h"
#include "services/GameAnalytics.h"
#include "services/InstalledPackages.h"
#include "services/ManagedMemory.h"
#include "services/NetworkReachability.h"
#include "services/Vibration.h"

#include <memory>
#include <string>
#include <vector>

// The one set of test doubles for outside services, for tests that set what a service reports or
// check what was sent to it directly, rather than scripting a sandbox.
namespace testing_support {

// Small recorders for the services the game's logic reports to, for tests that check what was
// sent rather than how a sandbox would script it.
struct RecordingAnalytics : services::EventAnalytics {
    struct Sent {
        std::string name;
        std::vector<services::EventParameter> parameters;
    };
    // Events in the order they were logged, with all their parameters; Summary shortens them only
    // in its own result.
    std::vector<Sent> events;
    void LogEvent(const std::string& name, const std::vector<services::EventParameter>& parameters) override {
        events.push_back({name, parameters});
    }
    void SetConsent(const std::vector<services::AnalyticsConsent>&) override {}
    void SetCrashReportCollection(bool) override {}
    // Answers at once with Available, so code that waits for the dependencies can go on without
    // any frames being run.
    engine::Future<services::DependencyStatus> CheckAndFixDependencies() override {
        engine::Future<services::DependencyStatus> f;
        f.Complete(services::DependencyStatus::Available);
        return f;
    }
    // "name:param=value" for the first parameter, "name" when there is none.
    std::vector<std::string> Summary() const {
        std::vector<std::string> out;
        for (auto& e : events) {
            std::string s = e.name;
            if (!e.parameters.empty()) {
                s += ":" + e.parameters[0].name + "=";
                // Other value types add nothing after the "=". An event "Levels" with LevelStarted
                // = 3 gives "Levels:LevelStarted=3", but a first parameter ratio = 0.5 gives
                // "Levels:ratio=".
                if (auto* i = std::get_if<int64_t>(&e.parameters[0].value)) s += std::to_string(*i);
            }
            out.push_back(s);
        }
        return out;
    }
};

struct RecordingGameAnalytics : services::GameAnalytics {
    // Independent of Start, which sets only started. A test sets this to false to act out a
    // service that is not ready; events sent meanwhile are still recorded.
    bool initialized = true;
    bool started = false;
    std::vector<std::string> sent;  // "progression:Started:Levels:3", "custom:Days:Day0", ...
    void Start() override { started = true; }
    bool IsInitialized() override { return initialized; }
    void AddProgressionEvent(services::ProgressionStatus s, const std::string& env, const std::string& stage) override {
        sent.push_back(std::string("progression:") + engine::EnumName(s) + ":" + env + ":" + stage);
    }
    void AddAdEvent(const services::GameAdEvent& e) override {
        // Only the kind and the placement go into the text, so a check of other details needs more
        // than this list.
        sent.push_back(std::string("ad:") + engine::EnumName(e.kind) + ":" + e.placement);
    }
    void AddPurchaseEvent(const services::PurchaseEvent& e) override { sent.push_back("purchase:" + e.store); }
    void AddCustomEvent(const std::string& name, const std::string& value) override {
        // The second colon is written only when there is a value, so a custom event without one
        // ends at its name.
        sent.push_back("custom:" + name + (value.empty() ? "" : ":" + value));
    }
};

// All four calls share one list, which keeps their order across kinds: Initialize followed by
// VibratePop leaves "init", "pop".
struct RecordingVibration : services::Vibration {
    std::vector<std::string> calls;
    void Initialize() override { calls.push_back("init"); }
    void Vibrate() override { calls.push_back("default"); }
    void VibratePeek() override { calls.push_back("peek"); }
    void VibratePop() override { calls.push_back("pop"); }
};

// A device whose facts a test sets directly.
struct FakeDevice : services::DeviceInfo {
    std::string os = "Android OS 11 / API-30 (RP1A.200720.012)";
    std::string model = "Generic A1";
    int systemMemoryMB = 8192;
    int graphicsMemoryMB = 2048;
    float battery = 0.9f;
    std::string productName = "skyworm";
    services::ScreenOrientation orientation = services::ScreenOrientation::Portrait;
    // Holds the last value passed to SetScreenNeverSleeps; false also when it was not called.
    bool neverSleeps = false;

    std::string OperatingSystem() override { return os; }
    std::string Model() override { return model; }
    int SystemMemoryMB() override { return systemMemoryMB; }
    int GraphicsMemoryMB() override { return graphicsMemoryMB; }
    float BatteryLevel() override { return battery; }
    services::ScreenOrientation Orientation() override { return orientation; }
    std::string ProductName() override { return productName; }
    void SetScreenNeverSleeps(bool never) override { neverSleeps = never; }
};

// The list starts empty, which stands for a device that reports no packages.
struct FakePackages : services::InstalledPackages {
    std::vector<std::string> packages;
    int calls = 0;
    std::vector<std::string> List() override {
        // Counted so that a test can tell whether the list was fetched again or not at all.
        ++calls;
        return packages;
    }
};

struct FakeNetwork : services::NetworkReachability {
    // Starts out connected; a test changes this field to act out a lost or different connection,
    // and the next call to Current sees it.
    services::Reachability current = services::Reachability::ViaLocalNetwork;
    services::Reachability Current() override { return current; }
};

// Records every request the pacing makes; the heap reading is set per frame.
struct FakeMemory : services::ManagedMemory {
    // Starts as Enabled and follows SetMode, so Mode reads back what the code under test last set.
    services::CollectorMode mode = services::CollectorMode::Enabled;
    int64_t heap = 0;
    uint64_t slice = 3000000;
    // One entry per call, holding the generation asked for, in call order. No collection changes
    // heap, so a test that expects memory to drop must lower it itself.
    std::vector<int> generationCollections;
    std::vector<uint64_t> incrementalBudgets;
    int fullCollections = 0;

    void SetMode(services::CollectorMode m) override { mode = m; }
    services::CollectorMode Mode() override { return mode; }
    int64_t HeapBytesInUse() override { return heap; }
    void CollectGeneration(int generation) override { generationCollections.push_back(generation); }
    void CollectAll() override { ++fullCollections; }
    bool CollectIncremental(uint64_t budget) override {
        incrementalBudgets.push_back(budget);
        // The same answer whatever the budget, so the code under test never sees true from this
        // fake.
        return false;
    }
    uint64_t IncrementalTimeSliceNanoseconds() override { return slice; }
};

// In-memory preferences that count how often they were made durable.
struct CountingPrefs : engine::Preferences {
    // Holds the real values: reads, writes and deletions all go straight through to it.
    engine::MemoryPreferences values;
    // Goes up only in Save. A SetInt alone can be read back at once but leaves this at 0, which is
    // how a test notices a change that was not made durable.
    int saves = 0;
    int GetInt(const std::string& k, int d = 0) override { return values.GetInt(k, d); }
    void SetInt(const std::string& k, int v) override { values.SetInt(k, v); }
    std::string GetString(const std::string& k, const std::string& d = "") override { return values.GetString(k, d); }
    void SetString(const std::string& k, const std::string& v) override { values.SetString(k, v); }
    bool HasKey(const std::string& k) override { return values.HasKey(k); }
    void DeleteKey(const std::string& k) override { values.DeleteKey(k); }
    void DeleteAll() override { values.DeleteAll(); }
    std::vector<Entry> Entries() override { return values.Entries(); }
    void Save() override { ++saves; }
};

// Neither type can be deduced from the arguments, so both are named, interface first:
// Install<services::DeviceInfo, FakeDevice>(world).
template <class I, class F>
F& Install(engine::World& world) {
    auto fake = std::make_shared<F>();
    world.SetService<I>(fake);
    // The local pointer ends here, so the reference is good only as long as the world holds the
    // fake. Keep it no longer than the world, or past another SetService for the same interface.
    return *fake;
}

}  // namespace testing_support
