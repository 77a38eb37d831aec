#pragma once
// A service type compiled into both the test executable and a loaded module.
#include <brio/core/mono_singleton.h>

namespace brio::test {

struct SysShared : MonoSingleton<SysShared> {};

}  // namespace brio::test
