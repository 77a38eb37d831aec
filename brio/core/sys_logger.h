#pragma once
// SysLogger: the service that mirrors every message of the engine's log,
// whoever wrote it and from whichever thread, into "Log.log" in the
// persistent data folder (see LogFile for the record format, the buffering
// and the rotation past MaxFileSize).
//
// Created by Initialize() (or the first Instance()), which makes the
// persistent data folder if it is missing; from then on every engine log
// message becomes one record. When no file can be written (no folder set,
// a folder that cannot be made, a file that cannot be opened) the engine
// log gets an error that says why. At application quit it stops
// listening and closes the file, which writes out what is still buffered.
#include <cstdint>
#include <memory>
#include <string>

#include <brio/core/log_file.h>
#include <brio/core/mono_singleton.h>

namespace brio {

class SysLogger : public MonoSingleton<SysLogger> {
 public:
  static constexpr int32_t MaxFileSize = 10485760;

  // Creates the service; a failure is logged, not thrown.
  static void Initialize();

  // The full path of the log file: persistentDataPath + "/Log.log".
  const std::string& path() const { return path_; }

 protected:
  void OnCreate() override;
  void OnQuit() override;
  void OnDestroying() override;

 private:
  void Stop();

  std::string path_;
  // Shared with the engine log's listener, which may still be running on
  // another thread while the service stops.
  std::shared_ptr<LogFile> file_;
  int64_t subscription_ = 0;
};

}  // namespace brio
