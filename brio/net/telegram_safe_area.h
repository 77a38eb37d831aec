#pragma once
// TelegramSafeArea: the insets of a safe area, in the page's units. Its
// JSON form has the members "left", "top", "right" and "bottom".
namespace brio {

struct TelegramSafeArea {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

}  // namespace brio
