/*
 * Checks the life of pooled messages: Create takes one from the pool of its own class or makes a
 * new one, and Dispose puts it back. The tests see reuse by comparing addresses. Pools outlive a
 * single test, so a test relies only on messages it has disposed itself, which the
 * last-in-first-out order brings back first. For the same reason the tests dispose what they
 * created before they end.
 */
#include <brio/core/notify_message.h>

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>

#include <brio/testing/log_capture.h>

using namespace brio;

namespace {

TEST(NotifyMessage, PoolIsLastInFirstOutAndDisposeKeepsTheValues) {
  // std::any keeps the exact type of its value, so the text is passed as std::string to match the
  // cast below.
  NotifyMessageGenericT1T2* first = NotifyMessageGenericT1T2::Create("MsgOnA", 1, std::string("x"));
  NotifyMessageGenericT1T2* second = NotifyMessageGenericT1T2::Create("MsgOnB", 2, 3.5);
  EXPECT_NE(first, second);  // no Dispose between them: two objects
  EXPECT_EQ(first->name(), "MsgOnA");
  EXPECT_EQ(std::any_cast<int>(first->arg1()), 1);
  EXPECT_EQ(std::any_cast<std::string>(first->arg2()), "x");

  first->Dispose();
  EXPECT_EQ(first->name(), "MsgOnA");  // not cleared by Dispose
  second->Dispose();
  NotifyMessageGenericT1T2* again = NotifyMessageGenericT1T2::Create("MsgOnC", true, 'c');
  EXPECT_EQ(again, second);  // the most recently disposed comes back first
  EXPECT_EQ(again->name(), "MsgOnC");
  EXPECT_EQ(std::any_cast<bool>(again->arg1()), true);
  EXPECT_EQ(std::any_cast<char>(again->arg2()), 'c');
  // With second in use again, first is now on top of the pool.
  EXPECT_EQ(NotifyMessageGenericT1T2::Create("MsgOnD", 0, 0), first);
  again->Dispose();
  first->Dispose();
}

TEST(NotifyMessage, EveryClassAndArgumentCombinationHasItsOwnPool) {
  NotifyMessage* plain = NotifyMessage::Create("MsgOnPlain");
  NotifyMessageGenericT1* one = NotifyMessageGenericT1::Create("MsgOnOne", 1);
  NotifyMessageT1<int>* typedInt = NotifyMessageT1<int>::Create("MsgOnInt", 7);
  NotifyMessageT1<std::string>* typedText = NotifyMessageT1<std::string>::Create("MsgOnText", "seven");
  plain->Dispose();
  one->Dispose();
  typedInt->Dispose();
  typedText->Dispose();

  // Each Create finds only what its own class disposed.
  NotifyMessageT1<std::string>* text = NotifyMessageT1<std::string>::Create("MsgOnText2", "eight");
  NotifyMessageT1<int>* number = NotifyMessageT1<int>::Create("MsgOnInt2", 8);
  NotifyMessageGenericT1T2T3* three = NotifyMessageGenericT1T2T3::Create("MsgOnThree", 1, 2, 3);
  NotifyMessage* base = NotifyMessage::Create("MsgOnPlain2");
  EXPECT_EQ(text, typedText);
  EXPECT_EQ(number, typedInt);
  // At this point one has been disposed and is free, so a pool shared between the two classes
  // could have handed it out here.
  EXPECT_NE(static_cast<void*>(three), static_cast<void*>(one));
  EXPECT_EQ(base, plain);
  EXPECT_EQ(text->arg1(), "eight");
  EXPECT_EQ(number->arg1(), 8);

  // Dispose is virtual: through the base pointer each goes home to its class.
  for (NotifyMessage* message : std::initializer_list<NotifyMessage*>{text, number, three, base}) message->Dispose();
  // Getting three back proves that the base pointer led to the right pool; had it gone to the pool
  // of NotifyMessage, this Create could not return it.
  EXPECT_EQ(NotifyMessageGenericT1T2T3::Create("MsgOnThree2", 4, 5, 6), three);
  three->Dispose();
}

// Typed classes give their arguments back as the declared types, while the generic ones hold each
// in a std::any that the reader must cast.
TEST(NotifyMessage, TypedAndObjectTypedClassesCarryEveryArgumentInOrder) {
  auto* typed = NotifyMessageT1T2T3<int, std::string, double>::Create("MsgOnTyped", 1, "two", 3.0);
  EXPECT_EQ(typed->arg1(), 1);
  EXPECT_EQ(typed->arg2(), "two");
  EXPECT_EQ(typed->arg3(), 3.0);
  auto* pair = NotifyMessageT1T2<std::string, int>::Create("MsgOnPair", "a", 2);
  EXPECT_EQ(pair->arg1(), "a");
  EXPECT_EQ(pair->arg2(), 2);

  auto* five = NotifyMessageGenericT1T2T3T4T5::Create("MsgOnFive", 1, 2, 3, 4, 5);
  // A receiver holds just the base reference and finds the arguments by casting to the class with
  // the right number of them. The five-argument class does not derive from the four-argument one,
  // so a cast to that gives null.
  const NotifyMessage& received = *five;
  auto* read = dynamic_cast<const NotifyMessageGenericT1T2T3T4T5*>(&received);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(dynamic_cast<const NotifyMessageGenericT1T2T3T4*>(&received), nullptr);
  // These pointers look into the message itself, so they are used before it is disposed.
  const std::any* args[] = {&read->arg1(), &read->arg2(), &read->arg3(), &read->arg4(), &read->arg5()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::any_cast<int>(*args[i]), i + 1);
  auto* four = NotifyMessageGenericT1T2T3T4::Create("MsgOnFour", 1, 2, 3, 4);
  EXPECT_EQ(std::any_cast<int>(four->arg4()), 4);
  for (NotifyMessage* message : std::initializer_list<NotifyMessage*>{typed, pair, five, four}) message->Dispose();
}

// Each message class's pool: a second Dispose of a message that is in its
// pool already changes nothing but a warning, so the next two Create calls
// give two different messages.
struct MessageClass {
  // The name labels failures in the trace.
  const char* name;
  // Returning the base pointer lets classes with different arguments share one table and one loop.
  std::function<NotifyMessage*()> create;
};

TEST(NotifyMessage, AMessageDisposedTwiceIsPooledOnceAndTheNextTwoCreatesDiffer) {
  const MessageClass classes[] = {
      {"NotifyMessage", [] { return NotifyMessage::Create("MsgOnPlain"); }},
      {"NotifyMessageGenericT1", [] { return NotifyMessageGenericT1::Create("MsgOnOne", 1); }},
      {"NotifyMessageGenericT1T2T3T4T5", [] { return NotifyMessageGenericT1T2T3T4T5::Create("MsgOnFive", 1, 2, 3, 4, 5); }},
      {"NotifyMessageT1<int>", [] { return NotifyMessageT1<int>::Create("MsgOnInt", 1); }},
      {"NotifyMessageT1T2T3<int, std::string, double>",
       [] { return NotifyMessageT1T2T3<int, std::string, double>::Create("MsgOnTyped", 1, "two", 3.0); }},
  };
  for (const MessageClass& messageClass : classes) {
    SCOPED_TRACE(messageClass.name);
    NotifyMessage* disposed = messageClass.create();
    disposed->Dispose();
    EXPECT_TRUE(disposed->inPool());
    // Capturing starts after the first Dispose, so the one warning belongs to the second.
    test::LogCapture log;
    disposed->Dispose();
    EXPECT_EQ(log.OfType(engine::LogType::Warning).size(), 1u);
    // The name can still be read here because Dispose leaves the values in place.
    EXPECT_TRUE(log.Contains("NotifyMessage.Dispose: " + disposed->name()));
    // Had the message been pooled twice, both calls would take the same object, and two users
    // would overwrite each other's arguments. With one entry, the second call must get a different
    // message.
    NotifyMessage* next = messageClass.create();
    NotifyMessage* another = messageClass.create();
    EXPECT_EQ(next, disposed);
    EXPECT_NE(another, disposed);
    EXPECT_FALSE(next->inPool());
    next->Dispose();
    another->Dispose();
  }
}

}  // namespace
