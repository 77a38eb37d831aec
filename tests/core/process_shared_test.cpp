/*
 * Checks that ProcessShared gives one object per type, and that pools built on it are shared with
 * a module loaded by dlopen. The module puts an array and a message into their pools, and the
 * executable takes them out and compares addresses.
 */
#include <brio/core/process_shared.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <brio/core/better_list.h>
#include <brio/core/notify_message.h>

namespace {

struct Counter {
  int value = 0;
};

TEST(ProcessShared, OneInstancePerType) {
  ++brio::ProcessShared<Counter>().value;
  EXPECT_EQ(&brio::ProcessShared<Counter>(), &brio::ProcessShared<Counter>());
  // The increment went through another call, so reading 1 shows that the state is shared.
  EXPECT_EQ(brio::ProcessShared<Counter>().value, 1);
  EXPECT_NE(static_cast<void*>(&brio::ProcessShared<Counter>()),
            static_cast<void*>(&brio::ProcessShared<std::string>()));
}

// A module loaded at run time has its own copy of every header template;
// the pools must still be the ones of this executable.
TEST(ProcessShared, AGameModuleSharesThePoolsOfThePlayer) {
  const std::string path = std::string(BRIO_TEST_MODULE_DIR) + "/libbrio_test_module_pool_probe.so";
  // RTLD_NOW resolves functions at load, so a missing one fails here with its reason in dlerror.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto fileArray = reinterpret_cast<const void* (*)()>(dlsym(module, "PoolProbeFileArray"));
  auto disposeMessage = reinterpret_cast<const void* (*)()>(dlsym(module, "PoolProbeDisposeMessage"));
  ASSERT_NE(fileArray, nullptr);
  ASSERT_NE(disposeMessage, nullptr);

  const void* filed = fileArray();
  brio::BetterList<int64_t> list;
  for (int64_t i = 0; i < 33; ++i) list.Add(i);
  // The addresses match only if growing the list took the filed array.
  EXPECT_EQ(static_cast<const void*>(list.buffer().data()), filed);

  const void* disposed = disposeMessage();
  auto* message = brio::NotifyMessageT1<int64_t>::Create("MsgOnHere", 2);
  EXPECT_EQ(static_cast<const void*>(message), disposed);
  message->Dispose();
  dlclose(module);
}

}  // namespace
