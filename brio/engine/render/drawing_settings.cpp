/*
 * Writes pass names by index, dropping writes beyond the capacity and growing the count.
 */
#include <brio/engine/render/drawing_settings.h>

namespace brio::engine {

void DrawingSettings::SetShaderPassName(size_t index, int32_t passNameId) {
  if (index >= kMaxPassNames) return;
  passNames[index] = passNameId;
  // Index 3 on an empty list gives a count of 4.
  if (index >= passNameCount) passNameCount = index + 1;
}

}  // namespace brio::engine
