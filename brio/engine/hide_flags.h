#pragma once
// Visibility flags of a scene object: an integer flag set that tools and the
// hierarchy listing read. The engine keeps them; it never acts on them.
#include <cstdint>

namespace brio::engine::HideFlags {

inline constexpr int32_t None = 0;
// Left out of the hierarchy listing (services use it by default).
inline constexpr int32_t HiddenInListing = 1;
inline constexpr int32_t HiddenInInspector = 2;
inline constexpr int32_t NotSavedInEditor = 4;
inline constexpr int32_t NotEditable = 8;
inline constexpr int32_t NotSavedInBuild = 16;
inline constexpr int32_t KeptWhenUnusedAreUnloaded = 32;
// Hidden, never saved, never edited: owners that scene loads leave behind.
inline constexpr int32_t HiddenAndUnsaved =
    HiddenInListing | NotSavedInEditor | NotEditable | NotSavedInBuild | KeptWhenUnusedAreUnloaded;
static_assert(HiddenAndUnsaved == 61);

}  // namespace brio::engine::HideFlags
