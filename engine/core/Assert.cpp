#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    // Straight to stderr: the log itself may be what is broken, and it takes locks.
    std::fprintf(stderr, "%s:%d: assertion failed: %s: %.*s\n", file, line, condition, static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
