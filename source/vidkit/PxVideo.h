// PxVideo: one video played by libVLC, decoded into an image the engine can
// draw.
//
// libVLC decodes on its own threads into a frame buffer of this object
// (its video callbacks: the picture format is asked for as 32-bit RGB at the
// video's own size); the main thread copies the newest frame into `bitmapData`
// in `update`, and the texture follows on the next draw. libVLC's events
// (end reached, error) only set flags on its event thread; `update` turns them
// into the signals `onEndReached` and `onFormatSetup` on the main thread, so
// every listener runs between two frames like any other game code.
//
// A video that cannot play (missing or unreadable file, no libVLC, a decoding
// error, frames larger than what its mod may still take) logs why and ends:
// `onEndReached` fires on the next update, so a cutscene waiting for it
// never hangs. A mod's frames count in its memory, as its images do.
//
// The one libVLC instance of the process is made by `init` (on the first
// load when nobody called it); it never opens a window of its own. Extra
// libVLC options may be given to the first `init` by the program (the tests
// pass "--aout=dummy"), never by a script; software decoding is always used.
// A video is a file the caller may read: no address, no playlist options,
// and it is read as a video container only (a streaming playlist written
// into it fetches nothing).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pixie/util/PxSignal.h"
#include "prism/display/BitmapData.h"
#include "runtime/Array.h"
#include "runtime/Object.h"

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_event_t;

namespace rt {
class ModBudget;
}

namespace game {

class PX_GAME_API PxVideo : public rt::Object {
  RT_CLASS(PxVideo, rt::Object)

 public:
  PxVideo();
  ~PxVideo() override;

  // Makes the libVLC instance once; false (with a logged message) when libVLC
  // cannot start. Later calls return whether the instance exists.
  static bool init(const std::vector<std::string>& extraOptions = {});
  // Releases the instance; videos still open keep working until destroyed.
  static void shutdown();
  static bool get_initialized();

  // Fired on the main thread: the video reached its end (or could not play);
  // the frame size became known and `bitmapData` was made for it.
  rt::Ref<pixie::PxSignal0> onEndReached;
  rt::Ref<pixie::PxSignal0> onFormatSetup;
  // Runs before the `onFormatSetup` listeners, for the sprite that shows the video.
  std::function<void()> formatHook;

  // The newest decoded frame (opaque ARGB), none before the size is known.
  rt::Ref<prism::BitmapData> bitmapData;

  // Opens a file; `options` (a text or a list of texts) may ask for repeats
  // as "input-repeat=N" (a leading colon allowed). No other option is used:
  // what a caller writes never reaches libVLC as option text, which can make
  // it write and fetch anywhere. The file is opened here and libVLC handed
  // its descriptor, never a name to open again (a link swapped in between
  // would lead it elsewhere): while a script runs, through rt::PathGate, so
  // beneath the folder the script may read; else through the file layer. An
  // address is no file: libVLC would fetch it unasked. False when the video
  // cannot be opened; its end then comes on the next update.
  bool load(const std::string& path, const rt::Value& options = rt::Value());
  // The same for a path given through the by-name door: always through the gate.
  bool loadGated(const std::string& path, const rt::Value& options = rt::Value());
  // The libVLC media options `load` adds for `options`, made by the kit
  // from what they ask; each other one is named in the log and dropped.
  static std::vector<std::string> mediaOptions(const rt::Value& options);
  bool play();
  void pause();
  void resume();
  void stop();

  double get_rate() const { return rate_; }
  double set_rate(double value);
  // Milliseconds; -1 when nothing plays.
  double get_time() const;
  double get_length() const;
  bool get_isPlaying() const;
  int32_t get_videoWidth() const { return bitmapData ? bitmapData->get_width() : 0; }
  int32_t get_videoHeight() const { return bitmapData ? bitmapData->get_height() : 0; }
  // How many frames libVLC has handed over, and the number (from 1) of the
  // one now in `bitmapData`: frame n of a clip shows its time (n − 1) / fps.
  int32_t get_framesDecoded() const { return framesDecoded_; }
  int32_t get_frameNumber() const { return frameNumber_; }
  // Why the last video could not play, or empty.
  std::string get_error() const { return error_; }

  // Main thread, once a frame: the newest frame into `bitmapData`, then the
  // pending signals.
  void update();
  void destroy();

 private:
  void release();
  void fail(const std::string& message);
  // Clears what the last video left; false (failed) for an address.
  bool begin(const std::string& path);
  // Plays the file open at `fd`, which the video keeps until it is released.
  bool open(int fd, const std::string& why);
  // Makes the player of the open file with the kit's options.
  bool start(const rt::Value& options);

  static void* lockFrame(void* opaque, void** planes);
  static void unlockFrame(void* opaque, void* picture, void* const* planes);
  static unsigned setupFormat(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                              unsigned* lines);
  static void onVlcEvent(const libvlc_event_t* event, void* opaque);

  static libvlc_instance_t* instance_;

  libvlc_media_player_t* player_ = nullptr;
  int fd_ = -1;  // the file libVLC reads, ours to close
  std::string path_;
  std::string error_;
  double rate_ = 1.0;
  // The mod whose memory the frames count in (the running script's or the
  // file's), null for the game's own videos.
  std::shared_ptr<rt::ModBudget> budget_;

  // Shared with libVLC's threads.
  std::mutex frameMutex_;
  std::vector<uint32_t> frame_;
  uint32_t frameWidth_ = 0, frameHeight_ = 0;
  bool frameNew_ = false;
  std::atomic<int32_t> framesDecoded_{0};
  int32_t frameNumber_ = 0;
  bool formatNew_ = false;
  std::atomic<bool> ended_{false};
  std::atomic<bool> errored_{false};
  // Set on the main thread: the end to report at the next update.
  bool endPending_ = false;
};

}  // namespace game
