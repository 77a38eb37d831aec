/*
 * Registers the display views by name on top of ViewBase while this unit's globals are
 * initialised; ViewWidget alone adds a field, its script name, and event handling is what they
 * inherit from ViewBase.
 */
#include <brio/ui/view_display.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

using engine::Reflect;

const auto reflectViewText = Reflect<ViewText>("ViewText").Base<ViewBase>();
const auto reflectViewTextPro = Reflect<ViewTextPro>("ViewTextPro").Base<ViewBase>();
const auto reflectViewImage = Reflect<ViewImage>("ViewImage").Base<ViewBase>();
const auto reflectViewRawImage = Reflect<ViewRawImage>("ViewRawImage").Base<ViewBase>();
const auto reflectViewRectTransform = Reflect<ViewRectTransform>("ViewRectTransform").Base<ViewBase>();
const auto reflectViewNode = Reflect<ViewNode>("ViewNode").Base<ViewBase>();
const auto reflectViewWidget = Reflect<ViewWidget>("ViewWidget").Base<ViewBase>().Field("script", &ViewWidget::script);

}  // namespace
}  // namespace brio
