#include <brio/core/sys_logger.h>

#include <brio/engine/application.h>
#include <brio/engine/log.h>

namespace brio {

void SysLogger::Initialize() { MonoSingleton<SysLogger>::Create(); }

void SysLogger::OnCreate() {
  path_ = engine::Application::persistentDataPath() + "/Log.log";
  file_ = std::make_shared<LogFile>(path_, MaxFileSize);
  subscription_ = engine::EngineLog::Subscribe(
      [file = file_](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
        file->Write(condition, stackTrace, type);
      });
}

void SysLogger::OnQuit() { Stop(); }

void SysLogger::OnDestroying() { Stop(); }

void SysLogger::Stop() {
  if (subscription_ != 0) engine::EngineLog::Unsubscribe(subscription_);
  subscription_ = 0;
  if (file_) file_->Close();
}

}  // namespace brio
