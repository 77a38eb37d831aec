#pragma once
// AudioDevice: the process's one sound device, on OpenAL Soft. It is opened
// on first use (the first audio player that plays, or the first listener)
// and stays open until the process ends; OpenAL Soft mixes on a thread of
// its own, while every engine call into it stays on the main thread.
//
// Where the sound goes (AudioOutput::Kind):
//   System    the platform's sound device (OpenAL Soft's own choice);
//   WaveFile  OpenAL Soft's wave-file backend: the mix is written, in real
//             time, as a 16-bit stereo WAVE file at `waveFile`, so headless
//             machines can check what was really heard;
//   Silent    OpenAL Soft's null backend: mixed, heard by nobody;
//   Automatic the environment's "BRIO_AUDIO_OUTPUT" ("system", "null" or
//             "wave:<file>") when set; else System where the machine shows a
//             sound server or a playback device, or OpenAL Soft is told its
//             drivers ("ALSOFT_DRIVERS"); else Silent (servers, CI).
// When no device opens at all, players still keep their state and clocks;
// they are only not heard.
#include <string>
#include <string_view>

namespace brio::engine {

struct AudioOutput {
  enum class Kind { Automatic, System, WaveFile, Silent };
  Kind kind = Kind::Automatic;
  std::string waveFile;  // WaveFile only; the file is overwritten
  int frequency = 44100;  // mixing rate for WaveFile and Silent
};

class AudioDevice {
 public:
  // Chooses the output for the opening. Refused (false; logged) once the
  // device has been opened, and for a WaveFile without a file name.
  static bool Configure(const AudioOutput& output);
  // Opens the device if it is not open yet (once per process: a failed
  // opening is not tried again). Whether sound is mixed.
  static bool Open();
  static bool isOpen();
  // "system", "wave" or "null" once opened; "" without a device.
  static std::string_view backend();
  // The mixing rate in frames per second; 0 without a device.
  static int frequency();
};

}  // namespace brio::engine
