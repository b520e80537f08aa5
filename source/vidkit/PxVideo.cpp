#include "source/vidkit/PxVideo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/ModBudget.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/fs/PathGate.h"
#include "source/vidkit/VlcLibrary.h"

namespace game {

libvlc_instance_t* PxVideo::instance_ = nullptr;

namespace {

// Frames larger than this on a side are refused (a broken header must not
// make us allocate gigabytes).
constexpr unsigned kMaxSide = 8192;

// Only called once `init` found the library: every call below is on a video
// that exists because the instance does.
const VlcLibrary& vlc() { return *VlcLibrary::get(); }

// The text of a given option as the log shows it: one line, bounded.
std::string shownOption(const std::string& option) {
  std::string out;
  for (char c : option.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return option.size() > 80 ? out + "..." : out;
}

// The repeat count of an "input-repeat=N" option (a leading colon allowed),
// or -1 when the text is anything else.
int32_t repeatCount(std::string_view option) {
  if (!option.empty() && option[0] == ':') option.remove_prefix(1);
  constexpr std::string_view key = "input-repeat=";
  if (!option.starts_with(key)) return -1;
  option.remove_prefix(key.size());
  if (option.empty() || option.size() > 6) return -1;
  int32_t n = 0;
  for (char c : option) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Whether the text names an address ("scheme://..."), which libVLC would
// fetch, rather than a file.
bool isAddress(std::string_view text) {
  const size_t colon = text.find("://");
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// The libVLC media option naming the readers that may open the file. A
// video is a file read from start to end: libVLC's own container readers
// read nothing else. Left to choose, libVLC would also take a text file of a
// streaming playlist (HLS, DASH) as the video and fetch the addresses in it,
// or crash on a hostile one; so the file's first bytes pick the reader of an
// Ogg or MPEG-TS file (those two accept anything, so are never merely
// tried), and every other file is tried as MP4, Matroska/WebM and AVI only.
std::string demuxOption(int fd) {
  unsigned char head[189] = {};
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  if (n >= 4 && std::memcmp(head, "OggS", 4) == 0) return ":demux=ogg,none";
  if (n == ssize_t(sizeof head) && head[0] == 0x47 && head[188] == 0x47) return ":demux=ts,none";
  return ":demux=mp4,mkv,avi,none";
}

}  // namespace

std::vector<std::string> PxVideo::mediaOptions(const rt::Value& options) {
  std::vector<rt::Value> given;
  if (rt::Array* list = options.isArray() ? options.asArray() : nullptr) given = list->items;
  else if (!options.isNull()) given.push_back(options);
  std::vector<std::string> out;
  for (const rt::Value& o : given) {
    const std::string text = o.isString() ? o.asString() : o.toString();
    const int32_t repeat = o.isString() ? repeatCount(text) : -1;
    if (repeat < 0) {
      RT_TRACE("Video option not used (a video takes only \"input-repeat=N\"): " + shownOption(text));
      continue;
    }
    // The option text is the kit's own, made from the number.
    out.push_back(":input-repeat=" + std::to_string(repeat));
  }
  return out;
}

PxVideo::PxVideo() {
  onEndReached = rt::make<pixie::PxSignal0>();
  onFormatSetup = rt::make<pixie::PxSignal0>();
}

PxVideo::~PxVideo() { release(); }

bool PxVideo::init(const std::vector<std::string>& extraOptions) {
  if (instance_) return true;
  if (!VlcLibrary::get()) {
    RT_TRACE("Videos cannot play: " + VlcLibrary::getError());
    return false;
  }
  // No window, no Lua extensions, no on-screen title, software decoding: the
  // frames come to us through the callbacks and are drawn by the engine.
  std::vector<std::string> options = {"--no-lua",         "--quiet",         "--no-video-title-show",
                                      "--no-xlib",        "--avcodec-hw=none", "--no-snapshot-preview",
                                      "--no-sub-autodetect-file", "--no-osd"};
  options.insert(options.end(), extraOptions.begin(), extraOptions.end());
  std::vector<const char*> argv;
  for (const std::string& o : options) argv.push_back(o.c_str());
  instance_ = vlc().libvlc_new(int(argv.size()), argv.data());
  if (!instance_) {
    const char* why = vlc().libvlc_errmsg();
    RT_TRACE(std::string("Videos cannot play: libVLC did not start") + (why ? std::string(" (") + why + ")" : ""));
    return false;
  }
  return true;
}

void PxVideo::shutdown() {
  if (instance_) vlc().libvlc_release(instance_);
  instance_ = nullptr;
}

bool PxVideo::get_initialized() { return instance_ != nullptr; }

void PxVideo::fail(const std::string& message) {
  error_ = message;
  RT_TRACE(message);
  endPending_ = true;
}

bool PxVideo::begin(const std::string& path) {
  release();
  path_ = path;
  error_.clear();
  endPending_ = false;
  ended_ = false;
  errored_ = false;
  framesDecoded_ = 0;
  frameNumber_ = 0;
  budget_ = rt::ModBudget::chargedFor(path);
  if (isAddress(path)) {
    fail("Video not played: " + shownOption(path) + " is an address, and a video plays from a file only");
    return false;
  }
  return true;
}

bool PxVideo::load(const std::string& path, const rt::Value& options) {
  // A script's path is the script's to be judged on, whoever passes it on.
  if (rt::PathGate::scriptRunning()) return loadGated(path, options);
  if (!begin(path)) return false;
  std::string why;
  const int fd = rt::File::openRegular(path, &why);
  return open(fd, why) && start(options);
}

bool PxVideo::loadGated(const std::string& path, const rt::Value& options) {
  if (!begin(path)) return false;
  std::string why;
  std::optional<rt::GatedPath> g = rt::PathGate::pass(path, rt::PathGate::Access::Read, &why);
  return open(g ? ::fcntl(g->fd(), F_DUPFD_CLOEXEC, 0) : -1, why) && start(options);
}

bool PxVideo::open(int fd, const std::string& why) {
  if (fd < 0) {
    fail("Video not opened: " + path_ + (why.empty() ? "" : " (" + why + ")"));
    return false;
  }
  fd_ = fd;
  if (!init()) {
    fail("Video cannot play without libVLC: " + path_);
    return false;
  }
  rt::PathGate::note(path_, rt::PathGate::Access::Read);
  return true;
}

bool PxVideo::start(const rt::Value& options) {
  libvlc_media_t* media = vlc().libvlc_media_new_fd(instance_, fd_);
  if (!media) {
    fail("Video could not be opened: " + path_);
    return false;
  }
  vlc().libvlc_media_add_option(media, demuxOption(fd_).c_str());
  for (const std::string& o : mediaOptions(options)) vlc().libvlc_media_add_option(media, o.c_str());
  player_ = vlc().libvlc_media_player_new_from_media(media);
  vlc().libvlc_media_release(media);
  if (!player_) {
    fail("Video could not be opened: " + path_);
    return false;
  }
  vlc().libvlc_video_set_callbacks(player_, &PxVideo::lockFrame, &PxVideo::unlockFrame, nullptr, this);
  vlc().libvlc_video_set_format_callbacks(player_, &PxVideo::setupFormat, nullptr);
  libvlc_event_manager_t* events = vlc().libvlc_media_player_event_manager(player_);
  vlc().libvlc_event_attach(events, libvlc_MediaPlayerEndReached, &PxVideo::onVlcEvent, this);
  vlc().libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, &PxVideo::onVlcEvent, this);
  vlc().libvlc_media_player_set_rate(player_, float(rate_));
  return true;
}

bool PxVideo::play() {
  if (!player_) return false;
  ended_ = false;
  if (vlc().libvlc_media_player_play(player_) != 0) {
    fail("Video could not be played: " + path_);
    return false;
  }
  vlc().libvlc_media_player_set_rate(player_, float(rate_));
  return true;
}

void PxVideo::pause() {
  if (player_) vlc().libvlc_media_player_set_pause(player_, 1);
}

void PxVideo::resume() {
  if (player_) vlc().libvlc_media_player_set_pause(player_, 0);
}

void PxVideo::stop() {
  if (player_) vlc().libvlc_media_player_stop(player_);
}

double PxVideo::set_rate(double value) {
  rate_ = value;
  if (player_) vlc().libvlc_media_player_set_rate(player_, float(value));
  return rate_;
}

double PxVideo::get_time() const { return player_ ? double(vlc().libvlc_media_player_get_time(player_)) : -1; }

double PxVideo::get_length() const { return player_ ? double(vlc().libvlc_media_player_get_length(player_)) : -1; }

bool PxVideo::get_isPlaying() const { return player_ && vlc().libvlc_media_player_is_playing(player_) != 0; }

void PxVideo::update() {
  rt::Ref<PxVideo> hold(this);  // a listener may destroy the video's owner
  bool formatChanged = false;
  std::string refused;
  {
    std::lock_guard<std::mutex> lock(frameMutex_);
    if (formatNew_) {
      formatNew_ = false;
      if (!bitmapData || uint32_t(bitmapData->get_width()) != frameWidth_ ||
          uint32_t(bitmapData->get_height()) != frameHeight_) {
        // Two images of the frame: the one libVLC decodes into and the one shown.
        const size_t bytes = size_t(frameWidth_) * frameHeight_ * 4 * 2;
        bitmapData = nullptr;
        if (!budget_ || budget_->admit(bytes, "its " + std::to_string(frameWidth_) + " x " +
                                                  std::to_string(frameHeight_) + " frames", &refused)) {
          rt::ScriptAccount::Scope asset(nullptr);  // counted in the mod's budget, not a script's
          bitmapData = rt::make<prism::BitmapData>(int32_t(frameWidth_), int32_t(frameHeight_), false, 0xFF000000u);
          if (budget_) budget_->keep(*bitmapData, bytes);
          formatChanged = true;
        }
      }
    }
    if (frameNew_ && bitmapData && frame_.size() == size_t(frameWidth_) * frameHeight_) {
      frameNew_ = false;
      std::vector<uint32_t>& px = bitmapData->pixels();
      // 32-bit RGB from libVLC is B, G, R, unused in memory: ARGB once the
      // unused byte reads as opaque.
      if (px.size() == frame_.size())
        for (size_t i = 0; i < px.size(); ++i) px[i] = frame_[i] | 0xFF000000u;
      bitmapData->markCpuChanged();
      frameNumber_ = framesDecoded_;
    }
  }
  if (!refused.empty()) {
    release();  // libVLC stops writing before the buffer goes
    {
      std::lock_guard<std::mutex> lock(frameMutex_);
      frame_ = {};
    }
    fail("Video not played: " + path_ + ": " + refused);
  }
  if (formatChanged) {
    if (formatHook) formatHook();
    onFormatSetup->dispatch0();
  }
  if (errored_.exchange(false)) fail("Video could not be played: " + path_);
  if (ended_.exchange(false)) endPending_ = true;
  if (endPending_) {
    endPending_ = false;
    onEndReached->dispatch0();
  }
}

void PxVideo::release() {
  if (player_) {
    libvlc_event_manager_t* events = vlc().libvlc_media_player_event_manager(player_);
    vlc().libvlc_event_detach(events, libvlc_MediaPlayerEndReached, &PxVideo::onVlcEvent, this);
    vlc().libvlc_event_detach(events, libvlc_MediaPlayerEncounteredError, &PxVideo::onVlcEvent, this);
    // Stopping joins libVLC's decoding and output threads: no callback reaches
    // this object afterwards, nor any read of the file.
    vlc().libvlc_media_player_stop(player_);
    vlc().libvlc_media_player_release(player_);
    player_ = nullptr;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void PxVideo::destroy() {
  release();
  budget_ = nullptr;
  endPending_ = false;
  if (onEndReached) onEndReached->removeAll();
  if (onFormatSetup) onFormatSetup->removeAll();
  formatHook = nullptr;
  bitmapData = nullptr;
  std::lock_guard<std::mutex> lock(frameMutex_);
  frame_ = {};
}

void* PxVideo::lockFrame(void* opaque, void** planes) {
  auto* self = static_cast<PxVideo*>(opaque);
  self->frameMutex_.lock();
  planes[0] = self->frame_.data();
  return nullptr;
}

void PxVideo::unlockFrame(void* opaque, void* picture, void* const* planes) {
  auto* self = static_cast<PxVideo*>(opaque);
  self->frameNew_ = true;
  ++self->framesDecoded_;
  self->frameMutex_.unlock();
}

unsigned PxVideo::setupFormat(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                              unsigned* lines) {
  auto* self = static_cast<PxVideo*>(*opaque);
  // The decoder may offer a size padded for its own alignment; the picture's
  // own size comes from the player, and libVLC scales into what we ask for.
  unsigned w = 0, h = 0;
  if (self->player_ && vlc().libvlc_video_get_size(self->player_, 0, &w, &h) == 0 && w > 0 && h > 0) {
    *width = w;
    *height = h;
  }
  if (*width == 0 || *height == 0 || *width > kMaxSide || *height > kMaxSide) return 0;
  std::memcpy(chroma, "RV32", 4);
  pitches[0] = *width * 4;
  lines[0] = *height;
  std::lock_guard<std::mutex> lock(self->frameMutex_);
  self->frame_.assign(size_t(*width) * *height, 0xFF000000u);
  self->frameWidth_ = *width;
  self->frameHeight_ = *height;
  self->frameNew_ = false;
  self->formatNew_ = true;
  return 1;
}

void PxVideo::onVlcEvent(const libvlc_event_t* event, void* opaque) {
  auto* self = static_cast<PxVideo*>(opaque);
  if (event->type == libvlc_MediaPlayerEncounteredError) self->errored_ = true;
  else self->ended_ = true;
}

}  // namespace game

using game::PxVideo;

RT_REFLECT(PxVideo, "vidkit.PxVideo") {
  c.field("onEndReached", &PxVideo::onEndReached)
      .field("onFormatSetup", &PxVideo::onFormatSetup)
      .field("bitmapData", &PxVideo::bitmapData)
      .property("rate", &PxVideo::get_rate, &PxVideo::set_rate)
      .readonly("time", &PxVideo::get_time)
      .readonly("length", &PxVideo::get_length)
      .readonly("isPlaying", &PxVideo::get_isPlaying)
      .readonly("videoWidth", &PxVideo::get_videoWidth)
      .readonly("videoHeight", &PxVideo::get_videoHeight)
      .readonly("framesDecoded", &PxVideo::get_framesDecoded)
      .readonly("frameNumber", &PxVideo::get_frameNumber)
      .readonly("error", &PxVideo::get_error)
      .method("load",
              [](PxVideo& v, const std::string& path, const rt::Value& options) {
                return v.loadGated(path, options);
              },
              {rt::Value()})
      .method("play", &PxVideo::play)
      .method("pause", &PxVideo::pause)
      .method("resume", &PxVideo::resume)
      .method("stop", &PxVideo::stop)
      .method("update", &PxVideo::update)
      .method("destroy", &PxVideo::destroy)
      .staticMethod("init", [] { return PxVideo::init(); })
      .staticMethod("shutdown", &PxVideo::shutdown)
      .staticProperty("initialized", &PxVideo::get_initialized, nullptr)
      .constructor<>();
}
