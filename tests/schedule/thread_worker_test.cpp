/*
 * Runs a worker that repeats a callback on its own thread, using real threads and real time
 * instead of the engine's clock. The tests start a worker, wait on atomics or events that the
 * callback changes, stop it by Dispose, restart or destruction, and then check that its calls have
 * ended. The callbacks reach the tests' locals by reference, so a worker has to be stopped before
 * those locals go out of scope.
 */
#include <brio/schedule/thread_worker.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include <brio/engine/log.h>
#include <brio/engine/manual_reset_event.h>
#include <brio/testing/log_capture.h>

using brio::ThreadWorker;
using brio::engine::ManualResetEvent;

namespace {

// Spins until `condition` holds; the real threads decide how long that takes.
template <class Condition>
void WaitUntil(Condition condition) {
  while (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Gives a call that should not happen 40 ms to show itself. WaitUntil cannot serve here, because
// the expected outcome is that nothing changes.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

TEST(ThreadWorker, CallsOnItsOwnThreadUntilDisposedAndNeverAfter) {
  ThreadWorker worker;
  std::atomic<int> calls{0};
  // Starts true and is only ever cleared, so a single call on the main thread is enough to fail
  // the test.
  std::atomic<bool> offMainThread{true};
  const auto mainThread = std::this_thread::get_id();
  worker.Start([&] {
    if (std::this_thread::get_id() == mainThread) offMainThread = false;
    ++calls;
  }, 1);
  EXPECT_TRUE(worker.running());
  WaitUntil([&] { return calls >= 3; });
  worker.Dispose();
  EXPECT_FALSE(worker.running());
  // Read after Dispose has returned, since the count may still grow until then.
  const int afterDispose = calls;
  Settle();
  EXPECT_EQ(calls, afterDispose);
  EXPECT_TRUE(offMainThread);
  worker.Dispose();  // disposing a stopped worker does nothing
}

TEST(ThreadWorker, DisposeReturnsOnlyAfterTheCallInProgressHasEnded) {
  ThreadWorker worker;
  ManualResetEvent entered, gate;
  std::atomic<bool> finished{false};
  std::atomic<bool> disposed{false};
  worker.Start([&] {
    entered.Set();
    gate.Wait();
    finished = true;
  }, 5);
  // Without this wait Dispose could come before the first call, and there would be no call in
  // progress to wait for.
  entered.Wait();
  // A plain bool is enough: the disposer thread writes it before it ends, and the test reads it
  // after the join, which orders the two.
  bool finishedWhenDisposeReturned = false;
  std::thread disposer([&] {
    worker.Dispose();
    finishedWhenDisposeReturned = finished;
    disposed = true;
  });
  Settle();
  EXPECT_FALSE(disposed);  // still inside the callback
  // Must come before the join: the disposer waits for the callback, and the callback waits for
  // this gate.
  gate.Set();
  disposer.join();
  EXPECT_TRUE(finishedWhenDisposeReturned);
}

TEST(ThreadWorker, FailingCallbackIsLoggedAsAnExceptionAndTheLoopGoesOn) {
  brio::test::LogCapture capture;
  ThreadWorker worker;
  std::atomic<int> calls{0};
  worker.Start([&] {
    // Only the first call throws, so reaching three calls shows that the loop survived, and the
    // log must hold exactly one exception.
    if (++calls == 1) throw std::runtime_error("worker failed");
  }, 1);
  WaitUntil([&] { return calls >= 3; });
  worker.Dispose();
  const auto exceptions = capture.OfType(brio::engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].text.find("worker failed"), std::string::npos);
}

TEST(ThreadWorker, RestartStopsTheOldThreadBeforeTheNewOneRuns) {
  ThreadWorker worker;
  std::atomic<int> active{0}, maxActive{0};
  std::atomic<int> oldCalls{0}, newCalls{0};
  // Raises `active` for the length of a call and keeps the highest value seen in `maxActive`. A
  // failed exchange reloads `seen`, so the loop ends once the stored maximum is at least `now`. If
  // an old and a new call overlapped, `active` would reach 2 and `maxActive` would keep it; the
  // sleep widens the window for that.
  const auto track = [&](std::atomic<int>& counter) {
    const int now = ++active;
    int seen = maxActive;
    while (now > seen && !maxActive.compare_exchange_weak(seen, now)) {}
    ++counter;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --active;
  };
  worker.Start([&] { track(oldCalls); }, 0);
  WaitUntil([&] { return oldCalls >= 2; });
  worker.Start([&] { track(newCalls); }, 0);
  // The old callback must have ended by the time Start returns, so this count has to be final.
  const int oldAtRestart = oldCalls;
  WaitUntil([&] { return newCalls >= 3; });
  worker.Dispose();
  EXPECT_EQ(oldCalls, oldAtRestart);
  EXPECT_EQ(maxActive, 1);
}

TEST(ThreadWorker, DisposeFromInsideTheCallbackEndsTheLoopWithoutWaitingForItself) {
  std::atomic<int> calls{0};
  ManualResetEvent stopped;
  {
    ThreadWorker worker;
    worker.Start([&] {
      if (++calls == 2) {
        // Runs on the worker's own thread. If Dispose waited for that thread here, `stopped` would
        // never be set and the test would hang.
        worker.Dispose();
        stopped.Set();
      }
    }, 1);
    stopped.Wait();
    EXPECT_FALSE(worker.running());
  }
  Settle();
  EXPECT_EQ(calls, 2);
}

TEST(ThreadWorker, DestroyingARunningWorkerStopsIt) {
  std::atomic<int> calls{0};
  {
    ThreadWorker worker;
    worker.Start([&] { ++calls; }, 1);
    WaitUntil([&] { return calls >= 1; });
  }
  const int afterDestruction = calls;
  Settle();
  EXPECT_EQ(calls, afterDestruction);
}

// Every way the owner and the callback may stop or restart the worker at the
// same moment, each repeated so that the two threads meet in every order.
// After the owner's Dispose returns, the callbacks have been released (the
// token they hold is back to one owner): no call can happen any more.
TEST(ThreadWorker, OwnerAndCallbackStoppingOrRestartingAtOnceIsSafe) {
  struct Round {
    // Each callback made by Counting holds a copy, so a use count of 1 means that every such
    // callback has been destroyed.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::atomic<int> calls{0};
    std::atomic<int> active{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> restarted{false};
    std::atomic<bool> ownerActing{false};
    ThreadWorker worker;  // last: stopped before the state its callbacks use goes
    // A callback that never overlaps another call of this worker unnoticed.
    ThreadWorker::Action Counting(std::function<void(Round&)> then) {
      return [this, token = token, then = std::move(then)] {
        if (++active > 1) overlapped = true;
        ++calls;
        then(*this);
        --active;
      };
    }
  };
  struct Case {
    const char* name;
    std::function<void(Round&)> inCallback;  // on the second call
    std::function<void(Round&)> owner;       // once the first call has happened
  };
  const Case cases[] = {
      {"both dispose",
       [](Round& r) {
         while (!r.ownerActing.load()) std::this_thread::yield();
         r.worker.Dispose();
       },
       [](Round& r) { r.worker.Dispose(); }},
      {"owner polls running while the callback disposes", [](Round& r) { r.worker.Dispose(); },
       [](Round& r) {
         while (r.worker.running()) std::this_thread::yield();
         r.worker.Dispose();
       }},
      {"callback restarts while the owner polls and disposes",
       [](Round& r) {
         // The flag is set before Start, and the owner polls it, so the owner's Dispose can land
         // before, during or after the restart.
         if (r.restarted.exchange(true)) return;
         r.worker.Start(r.Counting([](Round&) {}), 0);
       },
       [](Round& r) {
         while (!r.restarted.load()) (void)r.worker.running();
         r.worker.Dispose();
       }},
      {"callback disposes and restarts while the owner disposes",
       [](Round& r) {
         r.worker.Dispose();
         if (!r.restarted.exchange(true)) r.worker.Start(r.Counting([](Round&) {}), 0);
       },
       [](Round& r) { r.worker.Dispose(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 200; ++i) {
      Round round;
      round.worker.Start(round.Counting([&c](Round& r) {
        // The first call does nothing but release the owner from its wait; the second one acts,
        // close to the moment the owner does.
        if (r.calls.load() == 2) c.inCallback(r);
      }), 0);
      WaitUntil([&] { return round.calls.load() >= 1; });
      // Has to precede the owner's action: in "both dispose" the callback spins on this flag, and
      // a Dispose waiting for that callback would never return.
      round.ownerActing = true;
      c.owner(round);
      ASSERT_FALSE(round.worker.running());
      ASSERT_EQ(round.token.use_count(), 1) << "round " << i;
      ASSERT_FALSE(round.overlapped.load()) << "round " << i;
    }
  }
}

}  // namespace
