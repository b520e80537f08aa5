// AudioDevice: the process's OpenAL Soft device and context.
//
// Opened on first use (or begun early on a thread of its own with
// `openInBackground`, which the first use then waits for) and kept until
// `shutdown`. Every open bumps the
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
  // Starts opening the device on a thread of its own, so that a program's
  // start does other work meanwhile; every other call here first waits for
  // it to end. Does nothing when a device is open, was tried or is disabled.
  static void openInBackground();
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
  static AudioDevice* open();
  static void settle();
  void* device_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace keel
