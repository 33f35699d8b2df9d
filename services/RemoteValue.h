#pragma once
#include <string>

namespace services {

// One value held by remote configuration, kept as the text the service sent and read as the
// caller needs it.
class RemoteValue {
public:
    RemoteValue() = default;
    explicit RemoteValue(std::string text) : text_(std::move(text)) {}

    const std::string& AsString() const { return text_; }
    // 0 when the text is not a number.
    double AsNumber() const;
    // "true"/"1"/"yes"/"on" (any case) are true, everything else false.
    bool AsBool() const;

private:
    std::string text_;
};

}  // namespace services
