/*
 * Turns resource paths into files below the resources folder and loads them as parsed templates or
 * raw bytes. Each lookup first goes through Below, which refuses paths that could leave the
 * folder. Parsed templates stay in one process-wide cache, while bytes are read from disk on each
 * call.
 */
#include <brio/engine/resources.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <brio/engine/application.h>
#include <brio/engine/error.h>

namespace brio::engine {

namespace {

std::map<std::string, std::shared_ptr<const Template>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache;
  return cache;
}

// The resource path as a path below the resources folder, or nullopt when it
// would leave it.
std::optional<std::filesystem::path> Below(std::string_view path) {
  std::filesystem::path relative(path);
  if (path.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  // A ".." is refused even where the path would stay inside, as in "a/../b".
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  return std::filesystem::path(Application::resourcesPath()) / relative;
}

}  // namespace

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
  auto base = Below(path);
  if (!base) return nullptr;
  std::filesystem::path file = *base;
  // Appending keeps dots in the name: "a.b" gets the extension after ".b", where replacing the
  // extension would lose it.
  file += kTemplateExtension;
  // Keyed by file, so a changed resources folder never serves a stale parse.
  auto& cache = Cache();
  if (auto found = cache.find(file.string()); found != cache.end()) return found->second;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return nullptr;
  // A parse failure throws before the cache is touched, so the next call reads the file again.
  auto templ = std::make_shared<const Template>(LoadTemplateFile(file));
  cache.emplace(file.string(), templ);
  return templ;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path) {
  auto base = Below(path);
  if (!base) return std::nullopt;
  std::error_code error;
  std::filesystem::path templ = *base;
  templ += kTemplateExtension;
  if (std::filesystem::is_regular_file(templ, error)) return templ;
  std::vector<std::filesystem::path> matches;
  // With the error code, a missing folder gives an end iterator and the loop is skipped.
  for (const auto& entry : std::filesystem::directory_iterator(base->parent_path(), error)) {
    if (entry.is_regular_file(error) && entry.path().stem() == base->filename()) matches.push_back(entry.path());
  }
  if (matches.empty()) return std::nullopt;
  // Directory order is unspecified; taking the smallest path makes the choice repeatable, such as
  // logo.jpg before logo.png.
  return *std::min_element(matches.begin(), matches.end());
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
  auto file = Find(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Resources::ClearCache() { Cache().clear(); }

}  // namespace brio::engine
