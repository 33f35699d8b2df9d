/*
 * Keeps preferences in an in-process map of typed values, so they last only as long as the object.
 * Setters overwrite whatever a key held, and getters fall back to the caller's default.
 */
#include "engine/core/MemoryPreferences.h"

#include <algorithm>

namespace engine {

int MemoryPreferences::GetInt(const std::string& key, int def) {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* value = std::get_if<int>(&it->second);
    // A key holding a string also yields the default; nothing is converted, so "5" does not read
    // as 5.
    return value ? *value : def;
}

void MemoryPreferences::SetInt(const std::string& key, int value) { values_.insert_or_assign(key, value); }

std::string MemoryPreferences::GetString(const std::string& key, const std::string& def) {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : def;
}

void MemoryPreferences::SetString(const std::string& key, const std::string& value) {
    values_.insert_or_assign(key, value);
}

bool MemoryPreferences::HasKey(const std::string& key) { return values_.contains(key); }

void MemoryPreferences::DeleteKey(const std::string& key) { values_.erase(key); }

void MemoryPreferences::DeleteAll() { values_.clear(); }

std::vector<Preferences::Entry> MemoryPreferences::Entries() {
    std::vector<Entry> entries(values_.begin(), values_.end());
    // Keys are unique, so comparing them alone fixes the order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return entries;
}

}  // namespace engine
