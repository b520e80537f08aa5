// AudioDevice: the process's OpenAL Soft device and context.
//
// Opened on first use and kept until `shutdown`. Every open bumps the
// generation, so buffers and sources made for an earlier device know their
// OpenAL names are gone and quietly do nothing.
#pragma once

#include <cstdint>
#include <string>

namespace keel {

class PX_KEEL_API AudioDevice {
 public:
  // The open device, or null when none can be opened (the reason in lastError()).
  static AudioDevice* get();
  static bool available() { return get() != nullptr; }
  // The open device without opening one.
  static AudioDevice* current();
  static void shutdown();
  // While set, acts as if no device could be opened (and closes an open
  // one): sounds then play silently on their own clocks.
  static void setDisabled(bool off);
  static uint32_t generation();
  static const std::string& lastError();
  // Points "ALSOFT_CONF" at "plugins/alsoft.ini" in the folder of the running
  // executable (its path without extension, then the folder part); to be
  // called before the device first opens.
  static void useConfigBesideExecutable();
  static std::string configBesideExecutable(const std::string& executablePath);

  bool spatializeStereo = false;  // AL_SOFT_source_spatialize: a source may say whether it is placed in 3D
  std::string deviceName;

 private:
  AudioDevice() = default;
  void* device_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace keel
