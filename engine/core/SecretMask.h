#pragma once

#include <span>
#include <string>
#include <string_view>

namespace engine {

// "…" followed by at most the last four characters: enough to tell two ids apart, not to use one.
std::string MaskSecret(std::string_view secret);

// `text` with every occurrence of each secret replaced by its mask.
std::string RedactSecrets(std::string text, std::span<const std::string> secrets);

}  // namespace engine
