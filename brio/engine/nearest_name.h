#pragma once
// Suggestions for misspelt names: the known name closest to an unknown one,
// for messages such as "SysAsset has no serialised field expir (did you
// mean expire?)".
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brio::engine {

// The candidate nearest to `name` by edit distance (insertions, deletions,
// substitutions and swaps of neighbours; letter case ignored), when it is
// near enough to be a slip: at most 1 edit for names of up to 4 letters, 2
// up to 8, 3 beyond. Ties go to the earlier candidate. None when no
// candidate is that near or `name` is among them.
std::optional<std::string> NearestName(std::string_view name, std::span<const std::string> candidates);

// " (did you mean <nearest>?)", or "" when there is no near candidate.
std::string DidYouMean(std::string_view name, std::span<const std::string> candidates);

}  // namespace brio::engine
