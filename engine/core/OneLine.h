#pragma once

#include <string>
#include <string_view>

namespace engine {

// A message about outside input quotes that input, which may hold anything. This writes line breaks,
// tabs and other control characters as escapes and every byte that is not part of valid UTF-8 as
// \xNN, so the message stays the one printable line the reader promised.
std::string OneLine(std::string_view message);

}  // namespace engine
