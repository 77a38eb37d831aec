#pragma once
// The message of the brio::Error that an action throws, for tables of bad
// inputs: EXPECT_THAT(ErrorText([&] { Parse(text); }), StartsWith("f:1:2: ...")).
#include <functional>
#include <string>

namespace brio::test {

// The error's message; "<no error>" when the action returns normally.
std::string ErrorText(const std::function<void()>& action);

}  // namespace brio::test
