/*
 * Finds the known name closest to a misspelt one by computing an edit distance to each candidate
 * and keeping the smallest within a tolerance that grows with the name's length. DidYouMean wraps
 * the result for the end of an error message.
 */
#include <brio/engine/nearest_name.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace brio::engine {
namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char may hold.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Optimal string alignment distance, letter case ignored.
size_t Distance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i letters of a and the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1])) {
        // Counts a swap of neighbours as one edit: "exprie" is 1 from "expire", where two
        // substitutions would make 2.
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

size_t Tolerance(size_t length) { return length <= 4 ? 1 : length <= 8 ? 2 : 3; }

}  // namespace

std::optional<std::string> NearestName(std::string_view name, std::span<const std::string> candidates) {
  // This test respects letter case, so "Expire" still gets "expire" suggested, at distance 0.
  if (std::find(candidates.begin(), candidates.end(), name) != candidates.end()) return std::nullopt;
  const std::string* best = nullptr;
  // One above the tolerance, because the comparison below is strict: a name of 6 letters starts at
  // 3 and accepts 2.
  size_t bestDistance = Tolerance(name.size()) + 1;
  for (const std::string& candidate : candidates) {
    size_t distance = Distance(name, candidate);
    if (distance < bestDistance) {
      best = &candidate;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

std::string DidYouMean(std::string_view name, std::span<const std::string> candidates) {
  std::optional<std::string> nearest = NearestName(name, candidates);
  return nearest ? " (did you mean " + *nearest + "?)" : "";
}

}  // namespace brio::engine
