// UI effects: sorting over the canvas, clipping inside a scrolling list,
// the user-interface layer, and the idle expiry with the holder's own time.
#include <limits>

#include <gtest/gtest.h>

#include <brio/effects/ui_effect_adapter.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/screen.h>
#include <brio/engine/time.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/rect_mask.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/scroll_view.h>
#include "effects/effect_fixture.h"

namespace brio::test {
namespace {

using engine::Float4;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr Vector3 kOrigin{0.0f, 0.0f, 0.0f};
constexpr Vector3 kOne{1.0f, 1.0f, 1.0f};
constexpr float kFar = std::numeric_limits<float>::max();

// An overlay canvas of sorting order 10 over a 1000 x 1000 screen, with a
// 200 x 300 list (a scroll view whose viewport masks) centred at (300, 400)
// and an item inside its taller content.
class SysUIEffectTest : public EffectTest {
 protected:
  SysUIEffectTest() {
    engine::Screen::set_size(1000, 1000);
    SceneObject* root = SceneObject::Create("Canvas");
    root->Attach<RectTransform>();
    canvas = root->Attach<engine::Canvas>();
    canvas->sortingOrder = 10;
    list = Rect("List", root, {200, 300});
    list->set_anchorMin({0, 0});
    list->set_anchorMax({0, 0});
    list->set_anchoredPosition({300, 400});
    mask = list->sceneObject().Attach<engine::RectMask>();
    content = Rect("Content", &list->sceneObject(), {200, 900});
    item = Rect("Item", &content->sceneObject(), {100, 100});
    scroll = list->sceneObject().Attach<engine::ScrollView>();
    scroll->content = content;
    scroll->horizontal = false;
  }

  static RectTransform* Rect(const char* name, SceneObject* parent, Vector2 size) {
    auto* rect = SceneObject::Create(name, parent)->Attach<RectTransform>();
    rect->set_sizeDelta(size);
    return rect;
  }

  UIEffectInstance* Play(int32_t order, bool clip, float expire = 0.0f) {
    return UIEffects().PlayAttach(kSpark, &item->transform(), kOrigin, kOrigin, kOne, -1.0f, order, clip, -1, expire);
  }

  static Float4 ClipOf(UIEffectInstance* effect, size_t renderer) {
    return *effect->renderers[renderer]->propertyBlock().GetVector(UIEffectInstance::kClipRect);
  }

  engine::Canvas* canvas;
  RectTransform* list;
  engine::RectMask* mask;
  RectTransform* content;
  RectTransform* item;
  engine::ScrollView* scroll;
};

TEST_F(SysUIEffectTest, RenderersSortAtTheCanvasOrderPlusTheOffsetAndFollowIt) {
  UIEffectInstance* effect = Play(2, false);
  ASSERT_EQ(effect->renderers.size(), 3u);  // the sparks', the trail's and the glow's
  for (auto& renderer : effect->renderers) EXPECT_EQ(renderer->sortingOrder, 12);
  canvas->sortingOrder = 20;
  Step();
  for (auto& renderer : effect->renderers) EXPECT_EQ(renderer->sortingOrder, 22);
  // Outside any canvas an effect keeps its renderers' own sorting.
  UIEffectInstance* loose =
      UIEffects().PlayAttach(kSpark, &SceneObject::Create("World")->transform(), kOrigin, kOrigin, kOne, -1.0f, 2);
  EXPECT_EQ(loose->renderers[0]->sortingOrder, 3);
  EXPECT_EQ(loose->sceneObject()->Find<UIEffectAdapter>()->canvas(), nullptr);
}

TEST_F(SysUIEffectTest, ClippedEffectInAScrollingListGetsTheMasksWorldRectangle) {
  UIEffectInstance* effect = Play(0, true);
  auto* adapter = effect->sceneObject()->Find<UIEffectAdapter>();
  EXPECT_EQ(adapter->parentMask(), mask);
  Step();
  const auto corners = list->GetWorldCorners();
  const Float4 viewport{corners[0].x, corners[0].y, corners[2].x, corners[2].y};
  EXPECT_EQ(viewport, (Float4{200, 250, 400, 550}));
  for (size_t i = 0; i < effect->renderers.size(); ++i) EXPECT_EQ(ClipOf(effect, i), viewport);
  // Scrolling moves the effect with the item; the clip stays the viewport.
  const Vector3 before = effect->transform()->position();
  scroll->set_verticalNormalizedPosition(0.0f);
  Step();
  EXPECT_NE(effect->transform()->position(), before);
  EXPECT_EQ(ClipOf(effect, 0), viewport);
  // Moving the whole list moves the rectangle.
  list->set_anchoredPosition({500, 400});
  Step();
  EXPECT_EQ(ClipOf(effect, 0), (Float4{400, 250, 600, 550}));
  // Without the mask the whole plane shows.
  mask->set_enabled(false);
  EXPECT_EQ(ClipOf(effect, 0), (Float4{-kFar, -kFar, kFar, kFar}));
  EXPECT_EQ(adapter->parentMask(), nullptr);
}

TEST_F(SysUIEffectTest, UnclippedEffectNeverRegistersWithTheMask) {
  UIEffectInstance* effect = Play(0, false);
  Step();
  EXPECT_EQ(effect->sceneObject()->Find<UIEffectAdapter>()->parentMask(), nullptr);
  EXPECT_FALSE(effect->renderers[0]->propertyBlock().GetVector(UIEffectInstance::kClipRect).has_value());
  // A holder clipped before and replayed without clipping is whole again.
  effect->Destroy();
  UIEffectInstance* clipped = Play(0, true);
  Step();
  clipped->Destroy();
  UIEffectInstance* unclipped = Play(0, false);
  ASSERT_EQ(unclipped, clipped);
  Step();
  EXPECT_EQ(unclipped->sceneObject()->Find<UIEffectAdapter>()->parentMask(), nullptr);
  EXPECT_EQ(ClipOf(unclipped, 0), (Float4{-kFar, -kFar, kFar, kFar}));
}

TEST_F(SysUIEffectTest, TheCloneAndEveryPartAreOnTheUserInterfaceLayer) {
  UIEffectInstance* effect = Play(0, false);
  EXPECT_EQ(effect->attach()->layer(), 5);
  for (const char* part : {"Trail", "Glow", "Spin", "Pulse"}) EXPECT_EQ(Part(effect, part)->layer(), 5) << part;
}

TEST_F(SysUIEffectTest, IdleHolderExpiresAfterItsOwnAndTheServicesTime) {
  UIEffectInstance* effect = Play(0, true, 5.0f);
  const float idleSince = engine::Time::realtimeSinceStartup();
  effect->Destroy();
  ASSERT_TRUE(UIEffects().pool.Contains(effect));
  EXPECT_EQ(effect->unusedTime(), idleSince + 5.0f);
  Step(35.0f);  // exactly 35 s idle: kept
  EXPECT_EQ(UIEffects().pool.Count(), 1);
  StepFrames(2);  // the cursor wraps, then the holder goes
  EXPECT_EQ(UIEffects().pool.Count(), 0);
}

TEST_F(SysUIEffectTest, AsyncPlayBindsOnceTheCloneIsMade) {
  UIEffectInstance* effect =
      UIEffects().PlayAttachAsync(kSmoke, &item->transform(), kOrigin, kOrigin, kOne, -1.0f, 1, true);
  EXPECT_EQ(effect->attach(), nullptr);
  StepUntil([&] { return effect->attach() != nullptr; });
  EXPECT_EQ(effect->renderers[0]->sortingOrder, 11);
  EXPECT_NEAR(effect->particles[0]->time(), 0.0f, 1e-6f);
  Step();
  EXPECT_TRUE(effect->renderers[0]->propertyBlock().GetVector(UIEffectInstance::kClipRect).has_value());
}

}  // namespace
}  // namespace brio::test
