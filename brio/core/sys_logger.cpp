/*
 * Opens the log file when the service is created and feeds it from a subscription to the engine
 * log until the service stops. OnCreate settles folder, file and subscription in that order, and
 * both quit and destruction go through Stop.
 */
#include <brio/core/sys_logger.h>

#include <filesystem>
#include <system_error>

#include <brio/engine/application.h>
#include <brio/engine/log.h>

namespace brio {

void SysLogger::Initialize() { MonoSingleton<SysLogger>::Create(); }

void SysLogger::OnCreate() {
  const std::string& folder = engine::Application::persistentDataPath();
  path_ = folder + "/Log.log";
  // The folder is made if it is missing. When there is no file to be had,
  // the engine log says why (no file could carry the message).
  std::error_code failure;
  if (folder.empty()) {
    engine::EngineLog::Write(engine::LogType::Error,
                             "SysLogger: no log file: the persistent data folder is not set; call "
                             "brio::engine::Application::set_persistentDataPath(folder) (or brio::StartHost) first");
    // Leaves `file_` null and `subscription_` 0, a state Stop accepts.
    return;
  }
  if (std::filesystem::create_directories(folder, failure); failure) {
    engine::EngineLog::Write(engine::LogType::Error, "SysLogger: no log file: the persistent data folder " + folder +
                                                         " could not be created: " + failure.message());
    return;
  }
  file_ = std::make_shared<LogFile>(path_, MaxFileSize);
  if (!file_->isOpen()) {
    engine::EngineLog::Write(engine::LogType::Error, "SysLogger: no log file: " + path_ + " cannot be opened for writing");
  }
  // The listener captures the file pointer and not `this`, so it never touches the service object.
  subscription_ = engine::EngineLog::Subscribe(
      [file = file_](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
        file->Write(condition, stackTrace, type);
      });
}

void SysLogger::OnQuit() { Stop(); }

void SysLogger::OnDestroying() { Stop(); }

void SysLogger::Stop() {
  // Unsubscribing comes before closing the file. An id of 0 means not subscribed, so a second Stop
  // skips this step.
  if (subscription_ != 0) engine::EngineLog::Unsubscribe(subscription_);
  subscription_ = 0;
  if (file_) file_->Close();
}

}  // namespace brio
