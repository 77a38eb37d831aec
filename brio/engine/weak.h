#pragma once
// Weak<T>: a non-owning link to an engine object. It reads as null once the
// object has been destroyed, and is safe to test at any time after that.
#include <memory>
#include <type_traits>

#include <brio/engine/object.h>

namespace brio::engine {

template <class T>
class Weak {
  static_assert(std::is_base_of_v<Object, T>, "Weak links name engine objects");

 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* object) : block_(object != nullptr ? object->lifeBlock() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Weak(const Weak<U>& other) : Weak(other.get()) {}

  // The object, or null when it was never set or has been destroyed.
  T* get() const {
    Object* target = block_ ? block_->target : nullptr;
    return target != nullptr ? static_cast<T*>(target) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { block_.reset(); }

  // Links are equal when they name the same object (or are both absent).
  friend bool operator==(const Weak& a, const Weak& b) { return a.get() == b.get(); }
  friend bool operator==(const Weak& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<const detail::LifeBlock> block_;
};

}  // namespace brio::engine
