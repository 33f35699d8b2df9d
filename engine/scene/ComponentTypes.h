#pragma once
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

// Answers "is this component a T?" for the component lookups (GetComponent and its kin), which
// run over every component of every object they pass. Each component class gets a small number
// when its first component is attached; the answer for a pair of classes is worked out once by
// dynamic_cast and kept, so a lookup is a table read. Owned by the World, like the scene itself
// used from one thread.
class ComponentTypes {
public:
    // The number of `c`'s own class, given the first time a component of that class is attached.
    uint32_t Classify(const Component& c);

    // Whether `c` is a T (T itself or a class derived from it). Defined in Component.h.
    template <class T>
    bool Is(const Component& c) const;

private:
    // One number per class asked for, shared by every world; a table row each.
    static uint32_t NextQuery();
    template <class T>
    static uint32_t Query() {
        static const uint32_t query = NextQuery();
        return query;
    }
    // Works the answer out the first time it is asked for, and keeps it.
    bool Learn(uint32_t query, const Component& c, bool (*is)(const Component&)) const;

    static constexpr int8_t kUnknown = -1;
    std::unordered_map<const std::type_info*, uint32_t> types_;
    // [query * width_ + type]: kUnknown, 0 or 1; filled as asked, widened as classes come.
    mutable std::vector<int8_t> answers_;
    mutable uint32_t queries_ = 0, width_ = 0;
};

}  // namespace engine
