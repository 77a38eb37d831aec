// The device's copies of sound clips.
#include <brio/engine/audio/detail/clip_buffer.h>

#include <string>

#include <AL/alext.h>

#include <brio/engine/audio/audio_device.h>
#include <brio/engine/audio/detail/openal.h>
#include <brio/engine/content/sound_clip.h>
#include <brio/engine/log.h>

namespace brio::engine {

detail::ClipBuffer::~ClipBuffer() {
  // An AL name can only be deleted through a current context, so nothing is called once the device
  // is closed.
  if (AudioDevice::isOpen()) alDeleteBuffers(1, &id_);
}

std::shared_ptr<detail::ClipBuffer> SoundClip::buffer() const {
  // A failure is remembered and logged once, and later calls return null. A device that does not
  // open is not recorded as a failure, so the next call tries again.
  if (buffer_ || bufferFailed_ || !AudioDevice::Open()) return buffer_;
  if (channels_ > 2) {
    bufferFailed_ = true;
    EngineLog::Write(LogType::Error, "sound \"" + name() + "\" has " + std::to_string(channels_) +
                                         " channels; clips play with one or two");
    return nullptr;
  }
  ALuint id = 0;
  // Clears any error left by earlier AL calls, so that the checks below report only this
  // function's steps.
  alGetError();
  alGenBuffers(1, &id);
  if (detail::CheckAl("making a sound buffer")) {
    bufferFailed_ = true;
    return nullptr;
  }
  alBufferData(id, channels_ == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, pcm_.data(),
               static_cast<ALsizei>(pcm_.size() * sizeof(float)), frequency_);
  if (detail::CheckAl(("loading the samples of \"" + name() + "\"").c_str())) {
    // No ClipBuffer owns the id yet, so it is deleted by hand.
    alDeleteBuffers(1, &id);
    bufferFailed_ = true;
    return nullptr;
  }
  buffer_ = std::make_shared<detail::ClipBuffer>(id);
  return buffer_;
}

}  // namespace brio::engine
