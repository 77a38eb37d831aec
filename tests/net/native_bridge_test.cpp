/*
 * Checks the bridges through which game code calls a native host and gets answers back by handle.
 * A call takes the next handle and stores its callback; the host later sends a text to the bridge
 * object by name, and stepping a frame delivers it on the main thread, where the handle in the
 * text picks the callback. A scripted host stands in for the real one and answers from its own
 * thread, so order and thread changes can be tested. Other tests feed malformed answers, push
 * notifications and address missing receivers, then read the log and the table of waiting
 * callbacks.
 */
#include <brio/net/java_bridge.h>
#include <brio/net/js_bridge.h>
#include <brio/net/oc_bridge.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <brio/core/sys_notify.h>
#include <brio/engine/host/host_messages.h>
#include <brio/engine/host/native_host.h>
#include <brio/engine/reflect.h>
#include "support/eventually.h"
#include <brio/testing/log_capture.h>
#include "support/network_fixture.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using engine::SendHostMessage;

struct Purchase {
  std::string item;
  int32_t count = 0;
};
// Registers the fields so that Call can write a Purchase as JSON; the keys come out in this order,
// as in {"item":"sword","count":2}.
const auto reflectPurchase =
    engine::Reflect<Purchase>("TestPurchase").Field("item", &Purchase::item).Field("count", &Purchase::count);

// `extra` is pasted straight after the handle, so it must bring its own leading comma: 10000 with
// ,"again":1 gives {"handle":10000,"again":1}.
std::string AnswerFor(int64_t handle, const std::string& extra = "") {
  return R"({"handle":)" + std::to_string(handle) + extra + "}";
}

// A host that records its calls and answers them from a thread of its own,
// in the order a test releases them.
class ScriptedHost : public engine::NativeHost {
 public:
  struct Received {
    std::string func;
    int64_t handle;
    std::string json;
  };

  ScriptedHost() : thread_([this] { Serve(); }) {}
  // The flag is set under the lock so that Serve cannot miss it between testing its condition and
  // going to sleep. The lock is released before the join, because Serve needs it to wake and
  // finish.
  ~ScriptedHost() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void call(const std::string& func, int64_t handle, const std::string& json) override {
    // Throws before recording, so a refused call leaves `calls` unchanged; the bridge is expected
    // to log this message.
    if (func == "missing") throw std::runtime_error("no method missing on the host activity");
    calls.push_back({func, handle, json});
  }
  // The host thread sends `text` as an answer to "JavaBridge".
  void AnswerLater(std::string text) {
    {
      std::lock_guard lock(mutex_);
      answers_.push_back(std::move(text));
    }
    wake_.notify_all();
  }

  std::vector<Received> calls;  // main thread only

 private:
  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !answers_.empty(); });
      // Reached with an empty queue only when stopping, so answers still queued at shutdown are
      // sent before the thread ends.
      if (answers_.empty()) return;
      std::string text = std::move(answers_.front());
      answers_.pop_front();
      // The text has been moved out of the queue, so the lock can be dropped while sending;
      // AnswerLater is then not held up, and no engine code runs under this mutex.
      lock.unlock();
      SendHostMessage("JavaBridge", "Response", text);
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> answers_;
  bool stopping_ = false;
  // Declared last because members are built in declaration order: Serve starts at once and uses
  // the mutex, the condition, the queue and the flag.
  std::thread thread_;
};

class NativeBridgeThreadTest : public NetworkFixture {
 protected:
  void SetUp() override {
    host_ = std::make_shared<ScriptedHost>();
    engine::InstallNativeHost(host_);
  }
  // Uninstalls the host before the base teardown. The fixture's own pointer still holds it, so its
  // thread is joined no earlier than when that pointer goes.
  void TearDown() override {
    engine::InstallNativeHost(nullptr);
    NetworkFixture::TearDown();
  }
  std::shared_ptr<ScriptedHost> host_;
};

TEST_F(NativeBridgeThreadTest, CallsTakeHandlesFrom10000AndPassTheirArgumentAsJson) {
  JavaBridge* bridge = JavaBridge::Instance();
  EXPECT_EQ(bridge->sceneObject().name(), "JavaBridge");
  bridge->Call("getPlatform", nullptr);
  bridge->Call("buy", Purchase{"sword", 2}, [](const std::string&) {});
  bridge->CallJson("raw", R"({"a":[1]})");
  ASSERT_EQ(host_->calls.size(), 3u);
  EXPECT_EQ(host_->calls[0].func, "getPlatform");
  EXPECT_EQ(host_->calls[0].handle, 10000);
  // A null argument reaches the host as empty text, not as the JSON word null.
  EXPECT_EQ(host_->calls[0].json, "");
  EXPECT_EQ(host_->calls[1].handle, 10001) << "a call without a callback takes a handle too";
  EXPECT_EQ(host_->calls[1].json, R"({"item":"sword","count":2})");
  EXPECT_EQ(host_->calls[2].handle, 10002);
  // `gen` is the next handle to give out: three calls from 10000 leave it at 10003, although just
  // the one with a callback is in the table.
  EXPECT_EQ(bridge->gen, 10003);
  EXPECT_EQ(bridge->handle2cb.size(), 1u);
  EXPECT_TRUE(bridge->handle2cb.contains(10001));
}

// Answers come on the host's thread, out of order; each reaches its own
// callback once, on the main thread, with the answer's whole text.
TEST_F(NativeBridgeThreadTest, AnswersFromAnotherThreadReachTheirOwnCallbacks) {
  JavaBridge* bridge = JavaBridge::Instance();
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> heard;
  for (int i = 0; i < 4; ++i) {
    // `i` is captured by value because the callback runs long after the loop has moved on; `heard`
    // outlives the calls and is shared by reference.
    bridge->Call("ask", Purchase{"item" + std::to_string(i), i}, [&, i](const std::string& answer) {
      EXPECT_EQ(std::this_thread::get_id(), main);
      heard.push_back(std::to_string(i) + " " + answer);
    });
  }
  for (int64_t handle : {10002, 10000, 10003, 10001}) host_->AnswerLater(AnswerFor(handle, R"(,"ok":true)"));
  host_->AnswerLater(AnswerFor(10000, R"(,"again":1)"));  // answered already: ignored
  ASSERT_TRUE(StepUntil([&] { return heard.size() == 4 && bridge->handle2cb.empty(); }));
  // Gives the repeated answer to 10000 a few frames to arrive; if it reached a callback, `heard`
  // would have a fifth entry.
  StepFrames(3);
  EXPECT_THAT(heard, ElementsAre(R"(2 {"handle":10002,"ok":true})", R"(0 {"handle":10000,"ok":true})",
                                 R"(3 {"handle":10003,"ok":true})", R"(1 {"handle":10001,"ok":true})"));
}

TEST_F(NativeBridgeThreadTest, AHostThatCannotTakeTheCallIsLoggedAndTheCallbackWaits) {
  LogCapture log;
  JavaBridge* bridge = JavaBridge::Instance();
  bridge->Call("missing", nullptr, [](const std::string&) {});
  EXPECT_TRUE(log.Contains("call java error: no method missing on the host activity"));
  engine::InstallNativeHost(nullptr);
  bridge->Call("anything", nullptr, [](const std::string&) {});
  EXPECT_TRUE(log.Contains("call java error: no native host is installed"));
  // Neither failure removes the callback or gives the handle back, so two entries remain and the
  // next handle is 10002.
  EXPECT_EQ(bridge->handle2cb.size(), 2u);
  EXPECT_EQ(bridge->gen, 10002);
}

// Host text is outside input: whatever it is, it is dropped (and said why)
// unless it answers a waiting call.
TEST_F(NativeBridgeThreadTest, AnswersWithoutAUsableHandleAreDropped) {
  struct Case {
    std::string text;
    std::string logged;  // "" for a silent drop
  };
  // The expected texts show how far an answer gets: unreadable text, then readable JSON that is no
  // object, then an object without a handle, then a handle of the wrong type. 18446744073709551615
  // is 2^64 - 1, beyond the signed 64-bit maximum of 9223372036854775807. A well-formed handle
  // that nobody waits for, 99999, is dropped without a log line. The last case nests 100000 arrays
  // and must still be read to its end, since it is refused for its type and not as unreadable.
  const Case cases[] = {
      {"not json", "could not read a host answer"},
      {"", "could not read a host answer"},
      {R"({"handle":10000)", "could not read a host answer"},
      {"[10000]", "it is not a JSON object"},
      {"10000", "it is not a JSON object"},
      {R"({"id":10000})", "it has no \"handle\""},
      {R"({"handle":"10000"})", "not a 64-bit integer"},
      {R"({"handle":10000.5})", "not a 64-bit integer"},
      {R"({"handle":18446744073709551615})", "not a 64-bit integer"},
      {R"({"handle":null})", "not a 64-bit integer"},
      {R"({"handle":99999})", ""},
      {std::string(100000, '[') + std::string(100000, ']'), "it is not a JSON object"},
  };
  JavaBridge* bridge = JavaBridge::Instance();
  int called = 0;
  bridge->Call("ask", nullptr, [&](const std::string&) { ++called; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    // A new capture per case, so a line logged for one text cannot satisfy the check for the next.
    LogCapture log;
    bridge->Response(c.text);
    if (c.logged.empty()) {
      EXPECT_TRUE(log.records().empty());
    } else {
      EXPECT_TRUE(log.Contains(c.logged));
    }
  }
  EXPECT_EQ(called, 0);
  EXPECT_EQ(bridge->handle2cb.size(), 1u);
  // The waiting call has survived all the dropped texts: its proper answer still runs the
  // callback, once.
  bridge->Response(AnswerFor(10000));
  EXPECT_EQ(called, 1);
}

// The entry leaves the table although its callback throws, and the exception ends in the log
// instead of escaping from the frame step.
TEST_F(NativeBridgeThreadTest, ACallbackThatThrowsIsLoggedAndForgotten) {
  LogCapture log;
  JavaBridge* bridge = JavaBridge::Instance();
  bridge->Call("ask", nullptr, [](const std::string&) { throw std::runtime_error("game code failed"); });
  host_->AnswerLater(AnswerFor(10000));
  ASSERT_TRUE(StepUntil([&] { return bridge->handle2cb.empty(); }));
  EXPECT_TRUE(log.Contains("game code failed"));
}

class Listener : public IObserver {
 public:
  void OnNotify(const NotifyMessage& message) override {
    const auto* carrying = dynamic_cast<const NotifyMessageGenericT1*>(&message);
    ASSERT_NE(carrying, nullptr) << message.name();
    // The payload must be held as exactly std::string; any_cast throws std::bad_any_cast for
    // another type, even a string literal's pointer.
    heard.push_back(message.name() + " " + std::any_cast<std::string>(carrying->arg1()));
  }
  std::vector<std::string> heard;
};

// In a notification "handle" is the name to post, so it must be a string. Of the four messages one
// is posted, two are dropped (no handle, and the number 7) and "{" cannot be read. They are sent
// before the bridge is first asked for here, and the receiver is looked up when the frame delivers
// them.
TEST_F(NativeBridgeThreadTest, NotificationsArePostedOnTheSystemChannel) {
  Listener listener;
  SysNotify::Instance()->AddObserver(SysNotify::NotifyIdSystem, &listener);
  const std::string pushed = R"({"handle":"MsgOnHostResume","away":12})";
  SendHostMessage("JavaBridge", "Notify", pushed);
  SendHostMessage("JavaBridge", "Notify", R"({"away":12})");
  SendHostMessage("JavaBridge", "Notify", R"({"handle":7})");
  SendHostMessage("JavaBridge", "Notify", "{");
  JavaBridge::Instance();
  LogCapture log;
  Step();
  EXPECT_THAT(listener.heard, ElementsAre("MsgOnHostResume " + pushed));
  EXPECT_EQ(log.CountContaining("JavaBridge dropped a host notification"), 2u);
  EXPECT_EQ(log.CountContaining("could not read a host notification"), 1u);
  // The channel was given a raw pointer to a local object, so it has to be removed before the
  // listener goes out of scope.
  SysNotify::Instance()->RemoveObserver(SysNotify::NotifyIdSystem, &listener);
}

// The browser and iOS bridges keep the books but have no host to call;
// their answers arrive by their own names.
TEST_F(NativeBridgeThreadTest, TheOtherBridgesKeepTheBooksWithoutAHost) {
  // Each bridge counts its own handles, so both calls get 10000 and the object name alone tells
  // the answers apart. The OCBridge answer is sent first and so is heard first, although JSBridge
  // called first.
  std::vector<std::string> heard;
  JSBridge::Instance()->Call("share", Purchase{"x", 1}, [&](const std::string& text) { heard.push_back("js " + text); });
  OCBridge::Instance()->Call("share", nullptr, [&](const std::string& text) { heard.push_back("oc " + text); });
  EXPECT_TRUE(host_->calls.empty());
  EXPECT_EQ(JSBridge::Instance()->sceneObject().name(), "JSBridge");
  SendHostMessage("OCBridge", "Response", AnswerFor(10000));
  SendHostMessage("JSBridge", "Response", AnswerFor(10000));
  Step();
  EXPECT_THAT(heard, ElementsAre("oc " + AnswerFor(10000), "js " + AnswerFor(10000)));
}

TEST_F(NativeBridgeThreadTest, AMessageForNobodyIsLoggedAndDropped) {
  LogCapture log;
  SendHostMessage("NoSuchBridge", "Response", AnswerFor(10000));
  // Makes sure the object exists, so the second message passes the object lookup and fails on the
  // method name instead.
  JavaBridge::Instance();
  SendHostMessage("JavaBridge", "NoSuchMethod", AnswerFor(10000));
  Step();
  EXPECT_TRUE(log.Contains("Host message Response for \"NoSuchBridge\" dropped: there is no such object"));
  EXPECT_TRUE(log.Contains("Host message NoSuchMethod for \"JavaBridge\" dropped: no component takes it"));
}

}  // namespace
}  // namespace brio::test
