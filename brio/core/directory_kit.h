#pragma once
// DirectoryKit: folder trees. Failures are written to the engine log and
// absorbed, like FileKit's.
#include <cstdint>
#include <string>

namespace brio {

class DirectoryKit {
 public:
  // Creates the folder and its missing parents, unless it exists.
  static void CreateDirectory(const std::string& dir);
  // Deletes the folder if it exists; with its content when `recursive`
  // (without, a folder that is not empty stays and the failure is logged).
  static void Delete(const std::string& name, bool recursive);
  // Mirrors every file under `from`, at any depth, to `to` followed by the
  // file's path without the leading `from` (no separator is added, "\" turns
  // into "/"): from "a/b" to "c" copies "a/b/x/y.txt" to "c/x/y.txt". Unless
  // `over`, a target at least as new as its source is kept. The first failure
  // ends the copy with an error in the log; files copied so far stay.
  static void Copy(const std::string& from, const std::string& to, bool over);
  // Replaces `to` with a copy of `from`, then deletes `from`; when the copy
  // fails, `from` is kept. A target that is `from` or lies inside it is
  // refused with an error.
  static void Move(const std::string& from, const std::string& to);
  // Bytes in all files below the folder; 0 when it does not exist.
  static int64_t GetDirectorySize(const std::string& path);
};

}  // namespace brio
