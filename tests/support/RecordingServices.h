/*
 * Stands in for the analytics, game analytics and vibration services by keeping what the game
 * sends in plain lists. Event analytics keeps whole events and turns them into short text on
 * request, while the other two store text straight away. Tests read the public lists, which stay
 * in call order and are not cleared here.
 */
#pragma once
#include "services/EventAnalytics.h"
#include "services/GameAnalytics.h"
#include "services/Vibration.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Small recorders for the services the game's logic reports to, for tests that check what was
// sent rather than how a sandbox would script it.
struct RecordingAnalytics : services::EventAnalytics {
    struct Sent {
        std::string name;
        std::vector<services::EventParameter> parameters;
    };
    std::vector<Sent> events;
    void LogEvent(const std::string& name, const std::vector<services::EventParameter>& parameters) override {
        events.push_back({name, parameters});
    }
    void SetConsent(const std::vector<services::AnalyticsConsent>&) override {}
    void SetCrashReportCollection(bool) override {}
    // The future is completed before it is returned, so a caller gets its answer without a frame
    // passing.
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
                // Only an int64_t value is written out. A first parameter of another type leaves
                // the text ending in "=", such as "Levels:ratio=", and later parameters are left
                // out.
                if (auto* i = std::get_if<int64_t>(&e.parameters[0].value)) s += std::to_string(*i);
            }
            out.push_back(s);
        }
        return out;
    }
};

// Events are recorded whatever the two flags say. Start sets only started, so IsInitialized
// answers true even before it, unless a test sets initialized to false.
struct RecordingGameAnalytics : services::GameAnalytics {
    bool initialized = true;
    bool started = false;
    std::vector<std::string> sent;  // "progression:Started:Levels:3", "custom:Days:Day0", ...
    void Start() override { started = true; }
    bool IsInitialized() override { return initialized; }
    void AddProgressionEvent(services::ProgressionStatus s, const std::string& env, const std::string& stage) override {
        sent.push_back(std::string("progression:") + engine::EnumName(s) + ":" + env + ":" + stage);
    }
    void AddAdEvent(const services::GameAdEvent& e) override {
        sent.push_back(std::string("ad:") + engine::EnumName(e.kind) + ":" + e.placement);
    }
    void AddPurchaseEvent(const services::PurchaseEvent& e) override { sent.push_back("purchase:" + e.store); }
    void AddCustomEvent(const std::string& name, const std::string& value) override {
        // An empty value also drops its colon: "Days" with "Day0" gives "custom:Days:Day0", with
        // "" just "custom:Days".
        sent.push_back("custom:" + name + (value.empty() ? "" : ":" + value));
    }
};

// One word per call in a single list, so a test can check the order of different vibrations as
// well as their number.
struct RecordingVibration : services::Vibration {
    std::vector<std::string> calls;
    void Initialize() override { calls.push_back("init"); }
    void Vibrate() override { calls.push_back("default"); }
    void VibratePeek() override { calls.push_back("peek"); }
    void VibratePop() override { calls.push_back("pop"); }
};

}  // namespace testing_support
