#pragma once
// The fixture is the installed testing library's (Brio::testing), which the
// project's tests use as a game's tests do.
#include <brio/testing/engine_fixture.h>
