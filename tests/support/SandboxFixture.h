#pragma once
#include "WorldFixture.h"
#include "engine/core/Json.h"
#include "services/sandbox/SandboxServices.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A world with the full sandbox set installed and its trace kept in memory, so a test can read
// back which calls and notices happened, in order.
class SandboxFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        trace = std::make_shared<services::Trace>(*world);
        trace->SetLineSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        trace->Detach();
        sandbox.reset();
        WorldFixture::TearDown();
    }

    services::SandboxServices& Install(const services::SandboxConfig& config = {}) {
        sandbox = services::SandboxServices::Install(*world, config, trace);
        return *sandbox;
    }

    // Names of the trace lines of one service, in order, e.g. {"loadInterstitial", "onInterstitialReady"}.
    std::vector<std::string> Names(const std::string& service) const {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            auto j = engine::Json::parse(l);
            if (j["service"] == service) out.push_back(j["name"].get<std::string>());
        }
        return out;
    }
    // Names of the lines starting with "on": what the service told the app.
    std::vector<std::string> Notices(const std::string& service) const {
        std::vector<std::string> out;
        for (const auto& n : Names(service))
            if (n.starts_with("on")) out.push_back(n);
        return out;
    }
    void Clear() { lines.clear(); }

    std::shared_ptr<services::Trace> trace;
    std::shared_ptr<services::SandboxServices> sandbox;
    std::vector<std::string> lines;
};

}  // namespace testing_support
