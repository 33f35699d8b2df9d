#pragma once
#include "engine/scene/StaticReset.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A process-wide list of callbacks (the kit's static events). The list itself is immutable:
// subscribing or unsubscribing builds a new list from the one read and stores it only if that
// one is still current (compare-and-swap), retrying otherwise, so concurrent changes never lose
// a subscriber. Raising calls the subscribers present at that moment, in order.
// A subscriber is identified by its owner (usually `this`) plus an optional tag, so a component
// can subscribe several handlers and remove them one by one or all at once.
template <class... Args>
class StaticCallbackList {
public:
    using Callback = std::function<void(Args...)>;

    StaticCallbackList() : resetId_(StaticReset::Register([this] { Clear(); })) {}
    ~StaticCallbackList() { StaticReset::Unregister(resetId_); }
    StaticCallbackList(const StaticCallbackList&) = delete;
    StaticCallbackList& operator=(const StaticCallbackList&) = delete;

    void Subscribe(const void* owner, Callback callback, int tag = 0) {
        Entry entry{owner, tag, std::make_shared<Callback>(std::move(callback))};
        Update([&](const List& current) {
            auto next = std::make_shared<List>(current);
            next->push_back(entry);
            return next;
        });
    }
    // Removes the owner's subscriptions with that tag (every tag when tag < 0).
    void Unsubscribe(const void* owner, int tag = -1) {
        Update([&](const List& current) {
            auto next = std::make_shared<List>(current);
            std::erase_if(*next, [&](const Entry& e) { return e.owner == owner && (tag < 0 || e.tag == tag); });
            return next;
        });
    }
    void Clear() { list_.store(std::make_shared<const List>()); }

    size_t size() const { return list_.load()->size(); }
    bool empty() const { return size() == 0; }

    void Raise(Args... args) const {
        auto snapshot = list_.load();
        for (const Entry& e : *snapshot) (*e.callback)(args...);
    }

private:
    struct Entry {
        const void* owner;
        int tag;
        std::shared_ptr<Callback> callback;
    };
    using List = std::vector<Entry>;

    template <class Build>
    void Update(Build build) {
        std::shared_ptr<const List> expected = list_.load();
        for (;;) {
            std::shared_ptr<const List> next = build(*expected);
            if (list_.compare_exchange_weak(expected, next)) return;
        }
    }

    int resetId_;
    std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
};

}  // namespace engine
