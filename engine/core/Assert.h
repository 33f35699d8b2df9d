#pragma once

#include <string_view>

namespace engine::detail {

// Kept out of line so the macro stays one cheap branch at every call site.
[[noreturn]] void AssertFailed(const char* condition, std::string_view message, const char* file, int line);

}  // namespace engine::detail

// A broken invariant is a bug in our own code, never bad input: stop right where it was noticed.
// Debug and asan builds keep it on; release builds compile the condition away without evaluating it.
#ifdef NDEBUG
#define SKYWORM_ASSERT(cond, msg) ((void)sizeof(!(cond)))
#else
#define SKYWORM_ASSERT(cond, msg) ((cond) ? (void)0 : ::engine::detail::AssertFailed(#cond, (msg), __FILE__, __LINE__))
#endif
