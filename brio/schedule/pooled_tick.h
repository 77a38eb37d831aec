#pragma once
// PooledTick<Self, Base>: the pool of one concrete tick class `Self`, which
// derives from Tick through `Base`.
//
// Each class keeps its own stack of free instances, unbounded, last in first
// out, shared by the whole process (ProcessShared), so a tick obtained by a
// game module can be disposed by the player and the other way round. The
// pool also keeps every instance it ever made: an obtained tick that is
// never started is not lost, only idle. Disposing pushes the tick back as it
// is; the next Get overwrites its fields.
#include <memory>
#include <vector>

#include <brio/core/process_shared.h>
#include <brio/schedule/sys_tick.h>
#include <brio/schedule/tick.h>

namespace brio {

template <class Self, class Base = Tick>
class PooledTick : public Base {
 public:
  void Dispose() override {
    if (this->handle() == Tick::INVALID) return;  // already back in the pool
    Base::Dispose();
    Pool().free.push_back(static_cast<Self*>(this));
  }

 protected:
  PooledTick() = default;

  // A free instance, or a new one, with the next handle of SysTick.
  static Self* Take() {
    Storage& pool = Pool();
    Self* tick;
    if (pool.free.empty()) {
      pool.made.push_back(std::unique_ptr<Self>(new Self()));
      tick = pool.made.back().get();
    } else {
      tick = pool.free.back();
      pool.free.pop_back();
    }
    tick->set_handle(SysTick::Instance()->GenHandle());
    return tick;
  }

 private:
  struct Storage {
    std::vector<std::unique_ptr<Self>> made;  // every instance, for the life of the process
    std::vector<Self*> free;
  };
  static Storage& Pool() {
    static Storage& shared = ProcessShared<Storage>();
    return shared;
  }
};

}  // namespace brio
