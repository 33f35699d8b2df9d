/*
 * Numbers component classes and query types, and keeps the answer for each pair in a table that
 * grows when a pair falls outside it.
 */
#include "engine/scene/ComponentTypes.h"

#include "engine/scene/Component.h"

#include <algorithm>
#include <atomic>

namespace engine {

uint32_t ComponentTypes::NextQuery() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

uint32_t ComponentTypes::Classify(const Component& c) {
    // The size is read before insertion: the first class gets 0, the next 1, and a known class
    // keeps its number.
    return types_.try_emplace(&typeid(c), static_cast<uint32_t>(types_.size())).first->second;
}

bool ComponentTypes::Learn(uint32_t query, const Component& c, bool (*is)(const Component&)) const {
    const bool answer = is(c);
    if (query >= queries_ || c.type_ >= width_) {
        const uint32_t queries = std::max(queries_, query + 1);
        const uint32_t width = std::max({width_, c.type_ + 1, static_cast<uint32_t>(types_.size())});
        std::vector<int8_t> wider(static_cast<size_t>(queries) * width, kUnknown);
        // Rows move because the index depends on the width: going from 2 to 3 columns, query 1
        // with type 0 shifts from slot 2 to slot 3.
        for (uint32_t q = 0; q < queries_; ++q)
            std::copy_n(answers_.begin() + q * width_, width_, wider.begin() + q * width);
        answers_ = std::move(wider);
        queries_ = queries;
        width_ = width;
    }
    answers_[query * width_ + c.type_] = answer ? 1 : 0;
    return answer;
}

}  // namespace engine
