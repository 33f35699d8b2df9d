#pragma once
#include <memory>

namespace engine {

// Every scene object and component carries a life token; a Ref holds a weak view of it,
// so a destroyed target reads as missing instead of dangling.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    bool IsAlive() const { return token_ != nullptr; }
    std::weak_ptr<char> Token() const { return token_; }

protected:
    void EndLifetime() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

// A non-owning handle to a scene object or component.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = target->Token();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    // Whether `other` is this very handle: the same target through the same life token. Unlike ==
    // it does not ask whether the target still lives, so it reads nothing outside the two handles.
    bool SameHandle(const Ref& other) const {
        return ptr_ == other.ptr_ && !token_.owner_before(other.token_) && !other.token_.owner_before(token_);
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
