/*
 * Turns one parsed command line into file kit calls and an exit status. RunKit checks the shape of
 * the arguments, then hands md5 to RunMd5 and looks other commands up in the Transforms table,
 * whose entry RunTransform runs. Both runners keep a FailureLog alive around the file kit call,
 * because the call's own result says only that it failed and the reason arrives through the engine
 * log.
 */
#include "kit/kit_command.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <system_error>

#include <brio/core/file_kit.h>
#include <brio/engine/log.h>

namespace brio::kit {

const char* const kUsage =
    "usage: brio-kit <command> <arguments>\n"
    "  lzma   <source> <dest>   pack into the LZMA-alone layout\n"
    "  unlzma <source> <dest>   unpack an LZMA-alone file\n"
    "  zlib   <source> <dest>   pack into a zlib stream\n"
    "  unzlib <source> <dest>   unpack a zlib stream\n"
    "  md5    <file>...         print the MD5 of each file\n";

namespace {

namespace fs = std::filesystem;

// The file kit reports its failures to the engine log; the command shows
// them as the reason it failed.
class FailureLog {
 public:
  // The callback captures `this`, so the object must stay at one address until the destructor
  // unsubscribes; copying is deleted for that reason.
  FailureLog()
      : id_(engine::EngineLog::Subscribe([this](const std::string& condition, const std::string&, engine::LogType type) {
          // Other types count as failures and are gathered in order: "a" followed by "b" reads "a;
          // b".
          if (type == engine::LogType::Log || type == engine::LogType::Warning) return;
          std::lock_guard lock(mutex_);
          if (!text_.empty()) text_ += "; ";
          text_ += condition;
        })) {}
  ~FailureLog() { engine::EngineLog::Unsubscribe(id_); }
  FailureLog(const FailureLog&) = delete;
  FailureLog& operator=(const FailureLog&) = delete;

  std::string text() const {
    std::lock_guard lock(mutex_);
    return text_.empty() ? "no reason given" : text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
  // Must stay the last member: members are initialised in declaration order, so the mutex and the
  // text exist before the subscription can call back.
  int64_t id_;
};

using Transform = std::function<bool(const std::string& source, const std::string& dest)>;

// The table is built on the first call and shared afterwards, so the find() and end() that RunKit
// compares belong to the same map.
const std::map<std::string, Transform>& Transforms() {
  static const std::map<std::string, Transform> transforms = {
      {"lzma", [](const std::string& s, const std::string& d) { return FileKit::CompressLZMA(s, d); }},
      {"unlzma", [](const std::string& s, const std::string& d) { return FileKit::UncompressLZMA(s, d); }},
      {"zlib", [](const std::string& s, const std::string& d) { return FileKit::Compress(s, d); }},
      {"unzlib", [](const std::string& s, const std::string& d) { return FileKit::Uncompress(s, d); }},
  };
  return transforms;
}

uintmax_t SizeOf(const std::string& path) {
  std::error_code ignored;
  uintmax_t size = fs::file_size(path, ignored);
  // With an error code, file_size reports failure as the largest uintmax_t; that becomes 0 so the
  // report line never shows it as a size.
  return size == static_cast<uintmax_t>(-1) ? 0 : size;
}

bool IsFile(const std::string& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

int RunTransform(const std::string& command, const Transform& transform, const std::string& source,
                 const std::string& dest, std::ostream& out, std::ostream& err) {
  if (!IsFile(source)) {
    err << "brio-kit " << command << ": " << source << ": no such file\n";
    return 1;
  }
  // Subscribed before the transform runs, since a message logged earlier would be missed.
  FailureLog failures;
  if (!transform(source, dest)) {
    std::error_code ignored;
    fs::remove(dest, ignored);  // a half-written destination is no result
    err << "brio-kit " << command << ": " << source << " failed: " << failures.text() << "\n";
    return 1;
  }
  out << command << ": " << source << " (" << SizeOf(source) << " bytes) -> " << dest << " (" << SizeOf(dest)
      << " bytes)\n";
  return 0;
}

int RunMd5(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  int status = 0;
  for (const std::string& file : files) {
    // A new log for each file keeps one file's reason out of the next file's message.
    FailureLog failures;
    std::string hash = IsFile(file) ? FileKit::ComputeHash(file, "x2") : "";
    // An empty hash stands for a missing file as well as a failed read. The loop carries on either
    // way: with the second of three files missing, two hashes are printed and the status is 1.
    if (hash.empty()) {
      err << "brio-kit md5: " << file << ": " << (IsFile(file) ? failures.text() : "no such file") << "\n";
      status = 1;
      continue;
    }
    out << hash << "  " << file << "\n";  // the layout of md5sum, so either can check the other
  }
  return status;
}

}  // namespace

int RunKit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& command = arguments[0];
  if (command == "--help" || command == "-h") {
    out << kUsage;
    return 0;
  }
  if (command == "md5") {
    if (arguments.size() < 2) {
      err << "brio-kit md5: needs at least one file\n" << kUsage;
      return 2;
    }
    return RunMd5({arguments.begin() + 1, arguments.end()}, out, err);
  }
  auto transform = Transforms().find(command);
  if (transform == Transforms().end()) {
    err << "brio-kit: unknown command \"" << command << "\"\n" << kUsage;
    return 2;
  }
  // The count includes the command itself: command, source, destination.
  if (arguments.size() != 3) {
    err << "brio-kit " << command << ": needs a source and a destination\n" << kUsage;
    return 2;
  }
  return RunTransform(command, transform->second, arguments[1], arguments[2], out, err);
}

}  // namespace brio::kit
