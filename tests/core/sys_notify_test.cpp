/*
 * Checks the message bus, which delivers named messages to the observers registered on a numbered
 * channel. Recorders write what they receive into one log shared by the test, so the order across
 * observers can be compared as a whole. Their optional reactions post, register, remove or throw
 * in the middle of a delivery, which is where the rules matter most. The remaining tests cover the
 * limit on endless posting, the return of messages to their pools and the overloads that pack
 * arguments into a message.
 */
#include <brio/core/sys_notify.h>

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

using namespace brio;

namespace {

// Records "tag:name" for every message and runs an optional reaction.
class Recorder : public IObserver {
 public:
  Recorder(std::string tag, std::vector<std::string>& log) : tag_(std::move(tag)), log_(log) {}
  void OnNotify(const NotifyMessage& message) override {
    // Recorded before the reaction runs, so a reaction that throws or posts again still leaves its
    // entry, and in the right place.
    log_.push_back(tag_ + ":" + message.name());
    if (react) react(message);
  }
  std::function<void(const NotifyMessage&)> react;

 private:
  std::string tag_;
  // A reference to the test's own log; the log must outlive the recorder.
  std::vector<std::string>& log_;
};

// Every test starts with a fresh engine, so with a fresh bus.
class SysNotifyTest : public test::EngineFixture {
 protected:
  static SysNotify& bus() { return *SysNotify::Instance(); }
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(SysNotifyTest, ObserversReceiveInRegistrationOrderDuplicatesIncluded) {
  Recorder a("a", log), b("b", log), c("c", log);
  bus().AddObserver(SysNotify::NotifyIdSystem, &a);
  bus().AddObserver(SysNotify::NotifyIdSystem, &b);
  bus().AddObserver(SysNotify::NotifyIdSystem, &c);
  // Registering "a" a second time is not ignored: it gets each message once for each registration,
  // in the position where it was added.
  bus().AddObserver(SysNotify::NotifyIdSystem, &a);
  bus().Notify(SysNotify::NotifyIdSystem, "MsgOnOne");
  EXPECT_EQ(log, (Log{"a:MsgOnOne", "b:MsgOnOne", "c:MsgOnOne", "a:MsgOnOne"}));

  log.clear();
  bus().RemoveObserver(SysNotify::NotifyIdSystem, &a);  // the first occurrence only
  bus().RemoveObserver(SysNotify::NotifyIdSystem, nullptr);
  bus().RemoveObserver(42, &a);  // unknown channel: nothing
  bus().Notify(SysNotify::NotifyIdSystem, "MsgOnTwo");
  EXPECT_EQ(log, (Log{"b:MsgOnTwo", "c:MsgOnTwo", "a:MsgOnTwo"}));
}

TEST_F(SysNotifyTest, PostsOnTheSameChannelAreDeliveredBreadthFirstOtherChannelsAtOnce) {
  Recorder a("a", log), b("b", log), other("x", log);
  int depth = 0, maxDepth = 0;
  // The counter rises on entry and falls on exit, so a nested delivery to this observer would show
  // as a depth of 2.
  a.react = [&](const NotifyMessage& message) {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (message.name() == "MsgOnFirst") {
      bus().Notify(SysNotify::NotifyIdSystem, "MsgOnSecond");
      bus().Notify(7, "MsgOnElsewhere");
      bus().Notify(SysNotify::NotifyIdSystem, "MsgOnThird");
    }
    --depth;
  };
  bus().AddObserver(SysNotify::NotifyIdSystem, &a);
  bus().AddObserver(SysNotify::NotifyIdSystem, &b);
  bus().AddObserver(7, &other);
  bus().Notify(SysNotify::NotifyIdSystem, "MsgOnFirst");
  // "x" is on channel 7 and is served inside the Notify call, before "b" has seen the first
  // message. The two posts on the busy channel wait until "b" is served, then go out one after the
  // other.
  EXPECT_EQ(log, (Log{"a:MsgOnFirst", "x:MsgOnElsewhere", "b:MsgOnFirst", "a:MsgOnSecond", "b:MsgOnSecond",
                      "a:MsgOnThird", "b:MsgOnThird"}));
  EXPECT_EQ(maxDepth, 1);
}

TEST_F(SysNotifyTest, ObserversChangedDuringADeliveryMissNothingAndGetNothingTwice) {
  Recorder a("a", log), b("b", log), c("c", log), late("late", log);
  // b removes itself and an observer already called, and adds a late one.
  b.react = [&](const NotifyMessage&) {
    bus().RemoveObserver(1, &b);
    bus().RemoveObserver(1, &a);
    bus().AddObserver(1, &late);
  };
  for (Recorder* r : {&a, &b, &c}) bus().AddObserver(1, r);
  bus().Notify(1, "MsgOnFirst");
  // "c" is still served although two entries before it have gone, and "late" gets the very message
  // during which it was added.
  EXPECT_EQ(log, (Log{"a:MsgOnFirst", "b:MsgOnFirst", "c:MsgOnFirst", "late:MsgOnFirst"}));

  log.clear();
  bus().Notify(1, "MsgOnSecond");
  // Only now do the removals show: "a" and "b" are gone, and "late" is registered once.
  EXPECT_EQ(log, (Log{"c:MsgOnSecond", "late:MsgOnSecond"}));
}

TEST_F(SysNotifyTest, FailingObserverIsLoggedWithItsMessageAndDeliveryGoesOn) {
  test::LogCapture capture;
  Recorder a("a", log), b("b", log);
  a.react = [](const NotifyMessage&) { throw std::runtime_error("observer broke"); };
  bus().AddObserver(2, &a);
  bus().AddObserver(2, &b);
  bus().Notify(2, "MsgOnOne");
  bus().Notify(2, "MsgOnTwo");
  EXPECT_EQ(log, (Log{"a:MsgOnOne", "b:MsgOnOne", "a:MsgOnTwo", "b:MsgOnTwo"}));
  const auto errors = capture.OfType(engine::LogType::Error);
  // One error for each message, since the failing observer stays registered and throws again the
  // second time.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].text, "observer broke ");
}

TEST_F(SysNotifyTest, AChannelThatFeedsItselfStopsAfter1002MessagesAndRecovers) {
  test::LogCapture capture;
  Recorder looper("loop", log);
  int delivered = 0;
  bool feed = true;
  looper.react = [&](const NotifyMessage&) {
    ++delivered;
    // Each delivery posts the next message while the channel is busy, so the posts queue up
    // instead of nesting, and the stack does not grow.
    if (feed) bus().Notify(3, "MsgOnAgain", delivered);
  };
  bus().AddObserver(3, &looper);
  bus().Notify(3, "MsgOnStart");
  // The starting message and 1001 of the repeats; the post made during the last of these is never
  // delivered.
  EXPECT_EQ(delivered, 1002);
  ASSERT_EQ(capture.CountContaining("May be in dead loop"), 1u);
  EXPECT_EQ(capture.OfType(engine::LogType::Error)[0].text, "May be in dead loop ");

  feed = false;
  bus().Notify(3, "MsgOnAfter");
  // Exactly one more than before: nothing left over from the stopped run is delivered along with
  // the new message.
  EXPECT_EQ(delivered, 1003);
  EXPECT_EQ(log.back(), "loop:MsgOnAfter");
  EXPECT_EQ(capture.CountContaining("May be in dead loop"), 1u);
}

TEST_F(SysNotifyTest, MessagesGoBackToTheirPoolAfterDeliveryOrAtOnceWithoutAChannel) {
  NotifyMessage* unobserved = NotifyMessage::Create("MsgOnNobody");
  // Notify takes over the message and disposes it, so from here the old pointer serves only for
  // comparing addresses.
  bus().Notify(999, unobserved);
  EXPECT_EQ(NotifyMessage::Create("MsgOnReuse"), unobserved);  // already back in its pool
  // Since both pointers are equal, this gives back the message created in the check above.
  unobserved->Dispose();

  Recorder a("a", log);
  const NotifyMessage* seen = nullptr;
  a.react = [&](const NotifyMessage& message) { seen = &message; };
  bus().AddObserver(4, &a);
  bus().Notify(4, "MsgOnOne", 1);
  // The reaction kept the address of the delivered message. Getting the same object from Create
  // proves that it went back to the pool of its own type after delivery.
  EXPECT_EQ(NotifyMessageGenericT1::Create("MsgOnReuse", 2), seen);
  // The observer saw the message as const, but the test now holds it through the Create call above
  // and has to give it back.
  const_cast<NotifyMessage*>(seen)->Dispose();

  bus().RemoveObserver(4, &a);  // an empty channel still disposes what it gets
  auto* typed = NotifyMessageT1<int>::Create("MsgOnTyped", 3);
  bus().Notify(4, typed);
  EXPECT_EQ(NotifyMessageT1<int>::Create("MsgOnReuse", 4), typed);
  typed->Dispose();
}

TEST_F(SysNotifyTest, ConvenienceOverloadsBuildTheObjectTypedMessageOfTheirArity) {
  std::vector<std::vector<int>> received;
  Recorder a("a", log);
  // Unpacks the arguments by the message's concrete type. The tests are not chained with else, so
  // a message matching two of them would add its arguments twice and fail the comparison at the
  // end.
  a.react = [&](const NotifyMessage& m) {
    std::vector<int> args;
    // any_cast throws unless the value is held as exactly an int. The bus would catch that, and
    // the missing entry in the received list would then fail the test.
    const auto add = [&](const std::any& value) { args.push_back(std::any_cast<int>(value)); };
    if (auto* m1 = dynamic_cast<const NotifyMessageGenericT1*>(&m)) add(m1->arg1());
    if (auto* m2 = dynamic_cast<const NotifyMessageGenericT1T2*>(&m)) {
      add(m2->arg1());
      add(m2->arg2());
    }
    if (auto* m3 = dynamic_cast<const NotifyMessageGenericT1T2T3*>(&m)) {
      for (const std::any* v : {&m3->arg1(), &m3->arg2(), &m3->arg3()}) add(*v);
    }
    if (auto* m4 = dynamic_cast<const NotifyMessageGenericT1T2T3T4*>(&m)) {
      for (const std::any* v : {&m4->arg1(), &m4->arg2(), &m4->arg3(), &m4->arg4()}) add(*v);
    }
    if (auto* m5 = dynamic_cast<const NotifyMessageGenericT1T2T3T4T5*>(&m)) {
      for (const std::any* v : {&m5->arg1(), &m5->arg2(), &m5->arg3(), &m5->arg4(), &m5->arg5()}) add(*v);
    }
    received.push_back(args);
  };
  bus().AddObserver(SysNotify::NotifyIdReserve, &a);
  const int64_t id = SysNotify::NotifyIdReserve;
  bus().Notify(id, "MsgOn0");
  bus().Notify(id, "MsgOn1", 1);
  bus().Notify(id, "MsgOn2", 1, 2);
  bus().Notify(id, "MsgOn3", 1, 2, 3);
  bus().Notify(id, "MsgOn4", 1, 2, 3, 4);
  bus().Notify(id, "MsgOn5", 1, 2, 3, 4, 5);
  EXPECT_EQ(log, (Log{"a:MsgOn0", "a:MsgOn1", "a:MsgOn2", "a:MsgOn3", "a:MsgOn4", "a:MsgOn5"}));
  // The message without arguments matches none of the types and so leaves an empty list.
  EXPECT_EQ(received, (std::vector<std::vector<int>>{{}, {1}, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}}));
}

}  // namespace
