#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// Small values kept across runs, by key. A key holds an int or a string, never both: setting one
// kind replaces the other, and reading a key as the kind it does not hold gives the default.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual int GetInt(const std::string& key, int def = 0) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& def = "") = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Every key with its value, sorted by key: what a later session would find.
    using Entry = std::pair<std::string, std::variant<int, std::string>>;
    virtual std::vector<Entry> Entries() = 0;
    // Makes everything set so far survive a power cut, not only a crash of the process.
    virtual void Save() = 0;
};

}  // namespace engine
