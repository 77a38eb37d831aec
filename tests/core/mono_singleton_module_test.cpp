#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/modules/shared_service.h"
#include <brio/testing/engine_fixture.h>

using brio::test::SysShared;

// The player and a game module each instantiate MonoSingleton<T>; both must
// reach the one service of the process.
class MonoSingletonAcrossModules : public brio::test::EngineFixture {
 protected:
  void SetUp() override {
    // Kept loaded for the rest of the process: its code made the service.
    const std::string path = std::string(BRIO_TEST_MODULE_DIR) + "/libbrio_test_module_singleton_probe.so";
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    instance = reinterpret_cast<void* (*)()>(dlsym(module, "BrioTestSharedInstance"));
    isValid = reinterpret_cast<bool (*)()>(dlsym(module, "BrioTestSharedIsValid"));
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(isValid, nullptr);
  }
  void* module = nullptr;
  void* (*instance)() = nullptr;
  bool (*isValid)() = nullptr;
};

TEST_F(MonoSingletonAcrossModules, AServiceCreatedInAModuleIsTheOneTheProgramSees) {
  EXPECT_FALSE(isValid());
  void* fromModule = instance();
  ASSERT_NE(fromModule, nullptr);
  EXPECT_TRUE(SysShared::IsValid());
  EXPECT_EQ(static_cast<void*>(SysShared::Instance()), fromModule);
  EXPECT_EQ(brio::engine::SceneDirector::keptScene().rootCount(), 1u);
}

TEST_F(MonoSingletonAcrossModules, AServiceCreatedByTheProgramIsTheOneTheModuleSees) {
  SysShared* local = SysShared::Instance();
  EXPECT_TRUE(isValid());
  EXPECT_EQ(instance(), static_cast<void*>(local));
}
