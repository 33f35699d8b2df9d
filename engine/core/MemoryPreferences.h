#pragma once

#include "engine/core/Preferences.h"

#include <string>
#include <unordered_map>
#include <variant>

namespace engine {

// Preferences that live as long as the object: for tests, and for when no file can be made.
class MemoryPreferences final : public Preferences {
public:
    int GetInt(const std::string& key, int def = 0) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& def = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::vector<Entry> Entries() override;
    void Save() override {}

private:
    std::unordered_map<std::string, std::variant<int, std::string>> values_;
};

}  // namespace engine
