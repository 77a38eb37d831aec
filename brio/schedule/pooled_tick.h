#pragma once
// PooledTick<Self, Base>: the pool of one concrete tick class `Self`, which
// derives from Tick through `Base`.
//
// Each class keeps its own stack of free instances, unbounded, last in first
// out, shared by the whole process (ProcessShared), so a tick obtained by a
// game module can be disposed by the player and the other way round. The
// pool also keeps every instance it ever made: an obtained tick that is
// never started is not lost, only idle. Instances are made in blocks. Disposing pushes the tick back as it
// is; the next Get overwrites its fields.
#include <algorithm>
#include <cstddef>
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
    if (pool.free.empty()) pool.Grow();
    Self* tick = pool.free.back();
    pool.free.pop_back();
    tick->set_handle(SysTick::Instance()->GenHandle());
    return tick;
  }

 private:
  struct Storage {
    // Instances are made in blocks, side by side in memory, so that many
    // ticks advanced in one frame are read in few cache lines. Each block
    // doubles the instances made so far, up to kMaxBlock.
    static constexpr size_t kFirstBlock = 16;
    static constexpr size_t kMaxBlock = 4096;

    void Grow() {
      const size_t count = std::min(std::max(made, kFirstBlock), kMaxBlock);
      blocks.reserve(blocks.size() + 1);  // so that taking the block cannot fail
      free.reserve(made + count);
      Self* const block = new Self[count];
      blocks.emplace_back(block);
      made += count;
      // Handed out from the front of the block first.
      for (size_t i = count; i-- > 0;) free.push_back(block + i);
    }

    std::vector<std::unique_ptr<Self[]>> blocks;  // every instance, for the life of the process
    std::vector<Self*> free;
    size_t made = 0;
  };
  static Storage& Pool() {
    static Storage& shared = ProcessShared<Storage>();
    return shared;
  }
};

}  // namespace brio
