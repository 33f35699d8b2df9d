/*
 * Collects log messages in memory through a listener that is registered on construction and
 * removed on destruction.
 */
#pragma once

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace engine::test {

// Records every message logged while it lives.
class LogCapture {
public:
    struct Entry {
        LogKind kind;
        std::string text;
    };

    LogCapture()
        : id_(Log::AddListener([this](std::string_view text, std::string_view, LogKind kind) {
              entries.push_back({kind, std::string(text)});
          })) {}
    ~LogCapture() { Log::RemoveListener(id_); }
    // The listener holds this object's address, so a copy would share its id and remove it twice.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(LogKind kind) const {
        int count = 0;
        for (const Entry& entry : entries) count += entry.kind == kind ? 1 : 0;
        return count;
    }

    // Declared before id_, so the list exists before the listener can write to it.
    std::vector<Entry> entries;

private:
    int id_;
};

}  // namespace engine::test
