#pragma once
// ProcessShared<T>(): the one instance of T in this process.
//
// A static member of a header template exists once per shared object that
// instantiates it, so the player and each game module would each get their
// own pools. State that must be unique per process is therefore created
// behind a function of the shared library, keyed by the type: every module
// asking for the same T receives the same object. Instances are created on
// first use and live until the process exits (they are never destroyed, so
// no static destructor can outlive them).
//
// Lookups take a lock; callers cache the reference in a function-local static.
#include <typeindex>
#include <typeinfo>

namespace brio {
namespace detail {

// Returns the instance registered for `type`, creating it with `make` first.
void* ProcessSharedInstance(std::type_index type, void* (*make)());

}  // namespace detail

template <class T>
T& ProcessShared() {
  static T* const instance = static_cast<T*>(
      detail::ProcessSharedInstance(typeid(T), []() -> void* { return new T(); }));
  return *instance;
}

}  // namespace brio
