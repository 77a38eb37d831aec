#pragma once
// LocalizeText (on a text label) and LocalizeTextPro (on a rich text
// label): put the localized text of `type` and `key` (Localization) into
// the label on their object when they are created and again after every
// language change, until they are destroyed. LocalizeTextPro passes the
// text through onPostLocalize first, when it is set. A key that gives no
// text leaves the label empty and is written to the engine's error log
// with the table, the key and the label's place in the hierarchy.
#include <cstdint>
#include <functional>
#include <string>

#include <brio/engine/component.h>
#include <brio/engine/ui/text.h>
#include <brio/engine/weak.h>

namespace brio {

template <class Label>
class LocalizedLabel : public engine::Behaviour {
 public:
  std::string type;
  std::string key;

  Label* meta();
  void Localize();

 protected:
  void OnCreate() override;
  void OnDestroying() override;
  virtual std::string PostLocalize(std::string text) { return text; }

 private:
  friend struct LocalizedLabelFields;
  engine::Weak<Label> label_;
  int64_t listener_ = 0;
};

class LocalizeText final : public LocalizedLabel<engine::Text> {};

class LocalizeTextPro final : public LocalizedLabel<engine::RichText> {
 public:
  std::function<std::string(const std::string&)> onPostLocalize;

 protected:
  std::string PostLocalize(std::string text) override { return onPostLocalize ? onPostLocalize(text) : text; }
};

}  // namespace brio
