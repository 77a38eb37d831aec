#pragma once
// The message of the brio::Error an action throws, for tables of bad inputs:
//   EXPECT_THAT(ErrorMessage([&] { Parse(input); }), HasSubstr("expected"));
// "<no error>" when the action throws nothing, so the assertion fails and says so.
#include <functional>
#include <string>

namespace brio::test {

std::string ErrorMessage(const std::function<void()>& action);

}  // namespace brio::test
