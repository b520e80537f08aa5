#include "keel/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "runtime/fs/Path.h"

namespace keel {

namespace {
std::unique_ptr<AudioDevice> gDevice;
uint32_t gGeneration = 0;
bool gTried = false;
bool gDisabled = false;
std::string gError;
// The thread opening the device early; only the main thread starts and joins it.
std::thread gOpener;
std::atomic<bool> gOpening{false};
}  // namespace

void AudioDevice::openInBackground() {
  settle();
  if (gDevice || gTried || gDisabled) return;
  // A process that ends before its first sound still joins the thread.
  static const bool joinAtExit = (std::atexit([] { settle(); }), true);
  (void)joinAtExit;
  gOpening = true;
  gOpener = std::thread([] { open(); });
}

void AudioDevice::settle() {
  if (!gOpening) return;
  gOpener.join();
  gOpening = false;
}

AudioDevice* AudioDevice::get() {
  settle();
  return open();
}

AudioDevice* AudioDevice::open() {
  if (gDevice) return gDevice.get();
  if (gTried) return nullptr;
  if (gDisabled) {
    gError = "audio output is switched off";
    return nullptr;
  }
  gTried = true;
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (!dev) {
    gError = "no audio output device could be opened";
    return nullptr;
  }
  // No auxiliary sends: nothing here makes effect slots, and each of the
  // context's voices carries mixing state for every send it could feed.
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
  ALCcontext* ctx = alcCreateContext(dev, attributes);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    gError = "the audio device refused a context";
    return nullptr;
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->device_ = dev;
  d->context_ = ctx;
  d->spatializeStereo = alIsExtensionPresent("AL_SOFT_source_spatialize");
  if (const ALCchar* n = alcGetString(dev, ALC_DEVICE_SPECIFIER)) d->deviceName = n;
  // Pans are placed on the unit circle around a listener at the origin; no
  // distance attenuation.
  alDistanceModel(AL_NONE);
  ++gGeneration;
  gError.clear();
  gDevice = std::move(d);
  static bool atExit = false;
  if (!atExit) {
    atExit = true;
    std::atexit([] { shutdown(); });
  }
  return gDevice.get();
}

void AudioDevice::shutdown() {
  settle();
  gTried = false;
  if (!gDevice) return;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(gDevice->context_));
  alcCloseDevice(static_cast<ALCdevice*>(gDevice->device_));
  gDevice.reset();
  ++gGeneration;
}

void AudioDevice::setDisabled(bool off) {
  settle();
  gDisabled = off;
  if (off) shutdown();
}

AudioDevice* AudioDevice::current() {
  settle();
  return gDevice.get();
}

uint32_t AudioDevice::generation() {
  settle();
  return gGeneration;
}
const std::string& AudioDevice::lastError() {
  settle();
  return gError;
}

std::string AudioDevice::configBesideExecutable(const std::string& executablePath) {
  std::string dir = rt::Path::directory(rt::Path::withoutExtension(executablePath));
  return (dir.empty() ? std::string(".") : dir) + "/plugins/alsoft.ini";
}

void AudioDevice::useConfigBesideExecutable() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return;
  buf[n] = 0;
  setenv("ALSOFT_CONF", configBesideExecutable(buf).c_str(), 1);
}

}  // namespace keel
