#pragma once
// EffectTest: effect templates in a bundle ("Assets/Effects/…"), the
// manifest loaded, and the effect services cloned from built-in templates
// with the `expire` a test gives before their first use.
#include <string>

#include <brio/effects/sys_effect.h>
#include <brio/effects/sys_ui_effect.h>
#include "assets/asset_fixture.h"

namespace brio::test {

class EffectTest : public AssetTest {
 protected:
  // A one-shot burst of 10 sparks with a trail, an optional glow (level 2)
  // and an animation player and an animator on parts of their own.
  static constexpr const char* kSpark = "Assets/Effects/Spark.tmpl";
  // A single looping particle system with its renderer.
  static constexpr const char* kSmoke = "Assets/Effects/Smoke.tmpl";

  EffectTest();
  void SetUp() override;

  float effectExpire = 30.0f;
  float uiEffectExpire = 30.0f;
  SysEffect& Effects();
  SysUIEffect& UIEffects();

  // The named part of a holder's clone.
  static engine::SceneObject* Part(EffectHolder* holder, const std::string& path);
};

}  // namespace brio::test
