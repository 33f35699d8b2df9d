/*
 * Answers device queries from a script of plain values, so the same script gives the same phone in
 * every run. The getters read script_ at each call, so a change made through script() shows in the
 * next query. The never-sleeps flag is only stored for reading back and affects no other answer.
 */
#pragma once
#include "engine/core/StrictObject.h"
#include "services/DeviceInfo.h"

#include <string>

namespace services {

// A scripted phone. The defaults are a common mid-range Android device.
class SandboxDeviceInfo final : public DeviceInfo {
public:
    struct Script {
        std::string os = "Android OS 11 / API-30";
        std::string model = "Generic A1";
        int systemMemoryMB = 3735;
        int graphicsMemoryMB = 1024;
        // Charge as a fraction from 0 to 1, so 0.8 is 80 percent.
        float battery = 0.8f;
        ScreenOrientation orientation = ScreenOrientation::Portrait;
        std::string productName = "Skyworm";

        // Hands the visitor each key with a reference to its field, so the visitor can set the
        // value in place.
        template <class V>
        void Fields(V& v) {
            // The upper bound is 16777216 MB, which still fits the int fields it limits.
            constexpr engine::Range kMegabytes{0.0, static_cast<double>(1 << 24)};
            v("os", os);
            v("model", model);
            v("systemMemoryMB", systemMemoryMB, kMegabytes);
            v("graphicsMemoryMB", graphicsMemoryMB, kMegabytes);
            v("battery", battery, engine::Range{0.0, 1.0});
            v("orientation", orientation);
            v("productName", productName);
        }
    };

    SandboxDeviceInfo() : SandboxDeviceInfo(Script()) {}
    explicit SandboxDeviceInfo(Script script) : script_(std::move(script)) {}

    std::string OperatingSystem() override { return script_.os; }
    std::string Model() override { return script_.model; }
    int SystemMemoryMB() override { return script_.systemMemoryMB; }
    int GraphicsMemoryMB() override { return script_.graphicsMemoryMB; }
    float BatteryLevel() override { return script_.battery; }
    ScreenOrientation Orientation() override { return script_.orientation; }
    std::string ProductName() override { return script_.productName; }
    void SetScreenNeverSleeps(bool never) override { screenNeverSleeps_ = never; }

    Script& script() { return script_; }
    bool screenNeverSleeps() const { return screenNeverSleeps_; }

private:
    Script script_;
    bool screenNeverSleeps_ = false;
};

}  // namespace services
