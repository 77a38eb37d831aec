#pragma once
// The log capture is the installed testing library's (Brio::testing).
#include <brio/testing/log_capture.h>
