// VlcLibrary: libVLC opened when the first video needs it, not linked to the
// program. A start that plays no video never maps libVLC, its core and the
// libraries they pull in; the dynamic loader's work for them is spared at
// every start.
//
// The video kit calls libVLC only through the function pointers of this
// table, typed from libVLC's own header. A library that is missing, is no
// shared library, or lacks one of the functions gives no table and a message
// saying why; the video kit then plays nothing, as without libVLC.
#pragma once

#include <vlc/vlc.h>

#include <memory>
#include <string>

// Every libVLC function the video kit calls.
#define PX_VLC_FUNCTIONS(X)                                                                                      \
  X(libvlc_new) X(libvlc_release) X(libvlc_errmsg) X(libvlc_media_new_fd) X(libvlc_media_add_option)           \
  X(libvlc_media_release) X(libvlc_media_player_new_from_media) X(libvlc_media_player_release)                   \
  X(libvlc_media_player_event_manager) X(libvlc_event_attach) X(libvlc_event_detach)                            \
  X(libvlc_video_set_callbacks) X(libvlc_video_set_format_callbacks) X(libvlc_video_get_size)                   \
  X(libvlc_media_player_play) X(libvlc_media_player_set_pause) X(libvlc_media_player_stop)                      \
  X(libvlc_media_player_set_rate) X(libvlc_media_player_get_time) X(libvlc_media_player_get_length)             \
  X(libvlc_media_player_is_playing)

namespace game {

class PX_GAME_API VlcLibrary {
 public:
  // The file opened by `get`: libVLC 3's ABI, found the way the dynamic
  // loader finds any library.
  static constexpr const char* kFile = "libvlc.so.5";

#define PX_VLC_POINTER(name) decltype(&::name) name = nullptr;
  PX_VLC_FUNCTIONS(PX_VLC_POINTER)
#undef PX_VLC_POINTER

  // The process's libVLC, opened on the first call and kept to the end (its
  // plugins may leave threads and handlers that outlive any caller); null
  // when it cannot be opened, `getError` then telling why. Thread-safe.
  static const VlcLibrary* get();
  static const std::string& getError();

  // Opens `file` on its own: null, with `error` set, when it is missing, is
  // no library or lacks one of the functions. Closed when the table goes.
  static std::unique_ptr<VlcLibrary> open(const std::string& file, std::string& error);

  VlcLibrary(const VlcLibrary&) = delete;
  VlcLibrary& operator=(const VlcLibrary&) = delete;
  ~VlcLibrary();

 private:
  VlcLibrary() = default;
  void* handle_ = nullptr;
};

}  // namespace game
