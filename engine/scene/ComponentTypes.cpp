#include "engine/scene/ComponentTypes.h"

#include "engine/scene/Component.h"

#include <atomic>

namespace engine {

uint32_t ComponentTypes::NextQuery() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

uint32_t ComponentTypes::Classify(const Component& c) {
    return types_.try_emplace(&typeid(c), static_cast<uint32_t>(types_.size())).first->second;
}

void ComponentTypes::Remember(uint32_t query, uint32_t type, bool is) const {
    if (answers_.size() <= query) answers_.resize(query + 1);
    std::vector<int8_t>& row = answers_[query];
    if (row.size() <= type) row.resize(types_.size(), kUnknown);
    row[type] = is ? 1 : 0;
}

}  // namespace engine
