/*
 * Opens one OpenAL device and context for the process and lends sources from it to the players.
 * Configure() has to come before the first Open(), which settles the output, writes a temporary
 * configuration for the wave and silent kinds, and creates the context. AcquireSource() and
 * ReleaseSource() recycle sources through a free list. A null context is the common sign that
 * nothing can be heard, and the helpers test for it.
 */
#include <brio/engine/audio/audio_device.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <brio/engine/audio/detail/openal.h>
#include <brio/engine/log.h>

namespace brio::engine {
namespace {

namespace fs = std::filesystem;

// `tried` tells a failed opening from one not yet attempted, while a non-null `context` marks a
// working device. `sourcesExhausted` limits the warning about missing sources to one.
struct Device {
  AudioOutput output;
  bool tried = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string backend;
  int frequency = 0;
  std::vector<ALuint> freeSources;
  bool sourcesExhausted = false;

  // The order matters: sources are deleted while their context is still current, the context is
  // released before it is destroyed, and the device is closed last.
  ~Device() {
    if (context == nullptr) return;
    if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    // Closing finishes the wave file's header.
    alcCloseDevice(device);
    context = nullptr;
  }
};

Device& TheDevice() {
  static Device device;
  return device;
}

// Looks for signs of a sound server or a playback device. The error_code makes a missing folder
// count as nothing found instead of throwing.
bool MachineHasSound() {
  std::error_code error;
  // Either variable counts by being set, even to an empty text.
  if (std::getenv("PULSE_SERVER") != nullptr || std::getenv("ALSOFT_DRIVERS") != nullptr) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    if (fs::exists(fs::path(runtime) / "pulse" / "native", error) || fs::exists(fs::path(runtime) / "pipewire-0", error)) {
      return true;
    }
  }
  for (const auto& entry : fs::directory_iterator("/dev/snd", error)) {
    const std::string name = entry.path().filename().string();
    // "pcmC0D0p" matches, while the capture device "pcmC0D0c" does not.
    if (name.starts_with("pcmC") && name.ends_with("p")) return true;  // a playback device
  }
  return false;
}

// A kind set through Configure() wins over the environment, and the environment over what the
// machine shows.
AudioOutput Resolve(AudioOutput output) {
  if (output.kind != AudioOutput::Kind::Automatic) return output;
  if (const char* chosen = std::getenv("BRIO_AUDIO_OUTPUT"); chosen != nullptr && *chosen != '\0') {
    // "wave:/tmp/mix.wav" yields the file "/tmp/mix.wav"; "wave:" alone has just five characters,
    // so it falls through to the warning.
    std::string text = chosen;
    if (text == "system") output.kind = AudioOutput::Kind::System;
    else if (text == "null") output.kind = AudioOutput::Kind::Silent;
    else if (text.starts_with("wave:") && text.size() > 5) {
      output.kind = AudioOutput::Kind::WaveFile;
      output.waveFile = text.substr(5);
    } else {
      EngineLog::Write(LogType::Warning, "BRIO_AUDIO_OUTPUT \"" + text + "\" is none of system, null, wave:<file>; choosing by the machine");
    }
    // An unknown text has left the kind Automatic, so the machine decides below.
    if (output.kind != AudioOutput::Kind::Automatic) return output;
  }
  output.kind = MachineHasSound() ? AudioOutput::Kind::System : AudioOutput::Kind::Silent;
  return output;
}

// Points OpenAL Soft at a configuration of our own for the headless
// backends: plain stereo speakers without filters, so that what is written
// is exactly the mix (no HRTF, crossfeed, limiter or dither). Returns the
// file, which the caller removes once the device is open.
fs::path WriteHeadlessConfig(const AudioOutput& output) {
  const bool wave = output.kind == AudioOutput::Kind::WaveFile;
  // The process id keeps programs running side by side from overwriting each other's file.
  fs::path file = fs::temp_directory_path() / ("brio-openal-" + std::to_string(::getpid()) + ".conf");
  std::ofstream config(file, std::ios::trunc);
  config << "[general]\n"
         << "drivers = " << (wave ? "wave" : "null") << "\n"
         << "channels = stereo\n"
         << "sample-type = int16\n"
         << "frequency = " << output.frequency << "\n"
         << "stereo-mode = speakers\n"
         << "stereo-encoding = panpot\n"
         << "hrtf = false\n"
         << "cf_level = 0\n"
         << "output-limiter = false\n"
         << "dither = false\n"
         << "sources = 4096\n";
  if (wave) config << "[wave]\nfile = " << output.waveFile << "\n";
  // Closing flushes the text, so the file is complete before the device opening reads it. The
  // variables set next replace existing values and stay set for the rest of the process.
  config.close();
  ::setenv("ALSOFT_CONF", file.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", wave ? "wave" : "null", 1);
  return file;
}

const char* BackendName(AudioOutput::Kind kind) {
  switch (kind) {
    case AudioOutput::Kind::WaveFile: return "wave";
    case AudioOutput::Kind::Silent: return "null";
    default: return "system";
  }
}

}  // namespace

bool AudioDevice::Configure(const AudioOutput& output) {
  Device& state = TheDevice();
  // A failed opening also counts, since Open() does not try twice.
  if (state.tried) {
    EngineLog::Write(LogType::Error, "the sound device is open already; its output cannot change");
    return false;
  }
  if (output.kind == AudioOutput::Kind::WaveFile && output.waveFile.empty()) {
    EngineLog::Write(LogType::Error, "a wave-file sound output needs a file name");
    return false;
  }
  // Just stored; an Automatic kind is settled when Open() runs.
  state.output = output;
  return true;
}

bool AudioDevice::Open() {
  Device& state = TheDevice();
  if (state.tried) return state.context != nullptr;
  // Set before any step that can fail, so later calls return the first result without opening
  // again.
  state.tried = true;
  AudioOutput output = Resolve(state.output);
  fs::path config;
  // For System the path stays empty, which leaves the user's own OpenAL settings in force and
  // skips the removal below.
  if (output.kind != AudioOutput::Kind::System) config = WriteHeadlessConfig(output);
  state.device = alcOpenDevice(nullptr);
  if (!config.empty()) {
    std::error_code ignored;
    // A temporary file that cannot be removed is no reason to go without sound.
    fs::remove(config, ignored);
  }
  if (state.device == nullptr) {
    EngineLog::Write(LogType::Warning, std::string("no sound device could be opened (") + BackendName(output.kind) +
                       "); sounds keep their state but are not heard");
    return false;
  }
  // Pairs of key and value, ended by 0. System passes null instead, so the device keeps its own
  // rate.
  const ALCint attributes[] = {ALC_FREQUENCY, output.frequency, ALC_HRTF_SOFT, ALC_FALSE, 0};
  state.context = alcCreateContext(state.device, output.kind == AudioOutput::Kind::System ? nullptr : attributes);
  // Both failures undo everything made so far, so isOpen() reports false and the destructor has
  // nothing to release.
  if (state.context == nullptr || alcMakeContextCurrent(state.context) == ALC_FALSE) {
    EngineLog::Write(LogType::Warning, "the sound device opened but gave no mixing context; sounds are not heard");
    if (state.context != nullptr) alcDestroyContext(state.context);
    state.context = nullptr;
    alcCloseDevice(state.device);
    state.device = nullptr;
    return false;
  }
  // Distances and panning are worked out by the players themselves.
  alDistanceModel(AL_NONE);
  // Read back from the device, as the rate it grants may differ from the one requested.
  alcGetIntegerv(state.device, ALC_FREQUENCY, 1, &state.frequency);
  state.backend = BackendName(output.kind);
  state.output = output;
  return true;
}

bool AudioDevice::isOpen() { return TheDevice().context != nullptr; }
std::string_view AudioDevice::backend() { return TheDevice().backend; }
int AudioDevice::frequency() { return TheDevice().frequency; }

namespace detail {

// Opens the device on first use and returns 0 when no source can be had; callers take 0 as "not
// heard". Released sources are reused before new ones are generated.
ALuint AcquireSource() {
  Device& state = TheDevice();
  if (!AudioDevice::Open()) return 0;
  if (!state.freeSources.empty()) {
    ALuint source = state.freeSources.back();
    state.freeSources.pop_back();
    return source;
  }
  ALuint source = 0;
  // Clears any older error, so the check below reports on alGenSources alone.
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    if (!state.sourcesExhausted) EngineLog::Write(LogType::Warning, "the sound device has no more sources; further sounds are not heard");
    state.sourcesExhausted = true;
    return 0;
  }
  return source;
}

// Ignores 0, so callers need not test for it. Release a source once per acquire: a second release
// would list it twice and hand it to two players.
void ReleaseSource(ALuint source) {
  Device& state = TheDevice();
  if (source == 0 || state.context == nullptr) return;
  alSourceStop(source);
  // Detaching the buffer lets it be deleted, which OpenAL refuses while a source still uses it;
  // the source must be stopped first.
  alSourcei(source, AL_BUFFER, 0);
  state.freeSources.push_back(source);
}

// Returns true when an error was pending, and logs it with `step` as its label. Reading the error
// clears it, so a second call does not report it again.
bool CheckAl(const char* step) {
  if (!AudioDevice::isOpen()) return false;
  ALenum error = alGetError();
  if (error == AL_NO_ERROR) return false;
  EngineLog::Write(LogType::Error, std::string("sound device: ") + step + " failed (" + alGetString(error) + ")");
  return true;
}

}  // namespace detail
}  // namespace brio::engine
