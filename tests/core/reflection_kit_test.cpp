/*
 * Registers two small types under names and then reads, writes and calls their members through
 * ReflectionKit by those names. The registrations are static objects that run before the tests,
 * Widget ahead of Button, which names it as its base. Lookups that do not fit, by name, type or
 * null target, give an empty value or do nothing, while a call that fails is written to the log as
 * an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <brio/core/reflection_kit.h>
#include <brio/engine/error.h>
#include <brio/engine/reflect.h>
#include <brio/testing/log_capture.h>

namespace {

using brio::ReflectionKit;
using brio::engine::LogType;

struct Widget {
  // The virtual destructor makes the type polymorphic, so a Button can be recognised behind a
  // Widget pointer.
  virtual ~Widget() = default;
  int32_t count = 1;
  std::string label = "a";
  float scale() const { return scale_; }
  void set_scale(float value) { scale_ = value; }
  int32_t id() const { return 7; }
  int32_t Add(int32_t a, int32_t b) { return a + b; }
  void Throw() { throw brio::Error("handler broke"); }
  void ThrowNested() {
    try {
      throw std::runtime_error("root cause");
    } catch (...) {
      // Attaches the exception being handled to the new one, so the wrapper carries "root cause"
      // inside it.
      std::throw_with_nested(std::runtime_error("wrapper"));
    }
  }
  void Touch() { ++touched; }
  int32_t touched = 0;

 private:
  float scale_ = 1.0f;
};

struct Button : Widget {
  bool pressed = false;
};

// The order of these calls is the order in which the members are listed later. The id property has
// no setter, which makes it read-only.
const auto reflectWidget = brio::engine::Reflect<Widget>("KitWidget")
                               .Field("count", &Widget::count)
                               .Field("label", &Widget::label)
                               .Property("scale", &Widget::scale, &Widget::set_scale)
                               .Property("id", &Widget::id)
                               .Method("Add", &Widget::Add)
                               .Method("Throw", &Widget::Throw)
                               .Method("ThrowNested", &Widget::ThrowNested)
                               .Method("Touch", &Widget::Touch);
const auto reflectButton =
    brio::engine::Reflect<Button>("KitButton").Base<Widget>().Field("pressed", &Button::pressed);

TEST(ReflectionKit, FieldsAndPropertiesByNameGiveEmptyValuesOnMismatch) {
  EXPECT_EQ(ReflectionKit::InstanceBindFlags, 60);
  Button button;
  Widget* target = &button;
  EXPECT_EQ(ReflectionKit::GetField<int32_t>(target, "count"), 1);
  // False is also the empty value, so this read alone does not show that the field was found; the
  // write of true further down does.
  EXPECT_EQ(ReflectionKit::GetField<bool>(target, "pressed"), false);
  // The stored type must match exactly: count is 1 as int32_t, yet reading it as int64_t gives 0
  // and not a widened 1.
  EXPECT_EQ(ReflectionKit::GetField<int64_t>(target, "count"), 0);  // not storable in a T
  EXPECT_EQ(ReflectionKit::GetField<std::string>(target, "missing"), "");
  EXPECT_EQ(std::any_cast<std::string>(ReflectionKit::GetField<std::any>(target, "label")), "a");

  ReflectionKit::SetField(target, "pressed", true);
  // A string literal is accepted for a std::string field, unlike the other type changes tried
  // here.
  ReflectionKit::SetField(target, "label", "b");
  ReflectionKit::SetField(target, "count", std::string("9"));  // wrong type: nothing happens
  ReflectionKit::SetField(target, "nothing", 5);
  EXPECT_TRUE(button.pressed);
  EXPECT_EQ(button.label, "b");
  EXPECT_EQ(button.count, 1);

  EXPECT_EQ(ReflectionKit::GetProperty<float>(target, "scale"), 1.0f);
  ReflectionKit::SetProperty(target, "scale", 2.5f);
  ReflectionKit::SetProperty(target, "scale", 3.0);  // double: nothing happens
  ReflectionKit::SetProperty(target, "id", int32_t{8});  // read-only: nothing happens
  EXPECT_EQ(button.scale(), 2.5f);
  EXPECT_EQ(ReflectionKit::GetProperty<int32_t>(target, "id"), 7);

  // The pointer needs a static type even when null. Reads through it give the empty value, writes
  // do nothing, and Invoke returns false.
  Widget* none = nullptr;
  EXPECT_EQ(ReflectionKit::GetField<int32_t>(none, "count"), 0);
  ReflectionKit::SetField(none, "count", 3);
  EXPECT_FALSE(ReflectionKit::HasMethod(none, "Add"));
  EXPECT_FALSE(ReflectionKit::Invoke(none, "Add"));
}

TEST(ReflectionKit, ForeachListsInheritedMembersFirst) {
  Button button;
  std::vector<std::string> fields, properties;
  ReflectionKit::ForeachField(&button, [&](const brio::engine::FieldInfo& field) { fields.push_back(field.name); });
  ReflectionKit::ForeachProperty(&button,
                                 [&](const brio::engine::PropertyInfo& property) { properties.push_back(property.name); });
  EXPECT_EQ(fields, (std::vector<std::string>{"count", "label", "pressed"}));
  EXPECT_EQ(properties, (std::vector<std::string>{"scale", "id"}));
}

TEST(ReflectionKit, InvokeIsTrueEvenWhenTheCallFailsAndLogsTheFailure) {
  brio::test::LogCapture log;
  Button button;
  EXPECT_TRUE(ReflectionKit::HasMethod(&button, "Touch"));
  EXPECT_FALSE(ReflectionKit::HasMethod(&button, "touch"));

  // The result of Invoke tells whether the method was found, not whether it succeeded. A missing
  // name gives false and logs nothing.
  EXPECT_FALSE(ReflectionKit::Invoke(&button, "Missing"));
  EXPECT_TRUE(ReflectionKit::Invoke(&button, "Touch"));
  EXPECT_EQ(button.touched, 1);
  EXPECT_TRUE(log.records().empty());

  EXPECT_TRUE(ReflectionKit::Invoke(&button, "Throw"));
  // The argument count is checked when the call is made, so this counts as a failed call of an
  // existing method: true, with a log entry.
  EXPECT_TRUE(ReflectionKit::Invoke(&button, "Add", {int32_t{1}}));  // one argument short
  EXPECT_TRUE(ReflectionKit::Invoke(&button, "ThrowNested"));
  auto failures = log.OfType(LogType::Exception);
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(failures[0].text, "handler broke");
  EXPECT_EQ(failures[1].text, "KitWidget.Add takes 2 argument(s), got 1");
  EXPECT_EQ(failures[2].text, "root cause");  // the wrapped failure, not the wrapper
}

TEST(ReflectionKit, CallReturnsTheResultOrEmpty) {
  brio::test::LogCapture log;
  Button button;
  EXPECT_EQ(std::any_cast<int32_t>(ReflectionKit::Call(&button, "Add", {int32_t{2}, int32_t{3}})), 5);
  // An empty result can mean a missing method, a method that returns nothing, or a failed call.
  EXPECT_FALSE(ReflectionKit::Call(&button, "Missing").has_value());
  EXPECT_FALSE(ReflectionKit::Call(&button, "Touch").has_value());
  EXPECT_FALSE(ReflectionKit::Call(&button, "Add", {2, std::string("x")}).has_value());
  // Of the four calls just the last one logs, because "x" does not fit an int32_t parameter.
  EXPECT_EQ(log.OfType(LogType::Exception).size(), 1u);
}

}  // namespace
