#pragma once
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// A property a reader must keep for every input. A broken one stops the run as a crash, so libFuzzer
// keeps the input that broke it.
#define FUZZ_CHECK(cond, what)                                                                                    \
    do {                                                                                                          \
        if (!(cond)) {                                                                                            \
            std::fprintf(stderr, "fuzz: %s:%d: %s (%s)\n", __FILE__, __LINE__, #cond, std::string(what).c_str()); \
            std::abort();                                                                                         \
        }                                                                                                         \
    } while (0)

namespace fuzz {

// Readers log one line per bad input; a fuzzer feeds millions of them. SKYWORM_FUZZ_LOG=1 keeps
// the log, for looking into one input.
inline void QuietLog() {
    if (!std::getenv("SKYWORM_FUZZ_LOG")) engine::Log::SetStderrSink(false);
}

inline std::string Text(const uint8_t* data, size_t size) {
    return size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

}  // namespace fuzz
