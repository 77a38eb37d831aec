// The module's side: its own instantiation of MonoSingleton<SysShared>.
#include "tests/modules/shared_service.h"

extern "C" __attribute__((visibility("default"))) void* BrioTestSharedInstance() {
  return brio::test::SysShared::Instance();
}

extern "C" __attribute__((visibility("default"))) bool BrioTestSharedIsValid() {
  return brio::test::SysShared::IsValid();
}
