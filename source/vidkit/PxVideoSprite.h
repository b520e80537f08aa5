// PxVideoSprite: an engine sprite that shows a video. Its `bitmap` is the
// video object (`PxVideo`): loading, playing, pausing, the rate and the end
// and format signals are there. Each update brings the newest decoded frame
// into the sprite's graphic; the sprite takes the video's size when the
// format is known, before the format listeners run, so a listener can size
// and centre it. While the game stands still for a lost focus (auto-pause),
// so does a video that plays: libVLC would play it on, sound and all, unseen.
#pragma once

#include <string>

#include "pixie/PxSprite.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "source/vidkit/PxVideo.h"

namespace game {

class PX_GAME_API PxVideoSprite : public pixie::PxSprite {
  RT_CLASS(PxVideoSprite, pixie::PxSprite)

 public:
  explicit PxVideoSprite(double X = 0, double Y = 0);
  ~PxVideoSprite() override;

  rt::Ref<PxVideo> bitmap;

  // Opens the video; `options` as for PxVideo::load.
  bool load(const std::string& location, const rt::Value& options = rt::Value());

  void update(double elapsed) override;
  void destroy() override;

 private:
  void showFrames();
  // Pauses a playing video when the focus goes, resumes it when it comes back.
  void holdForFocus(bool lost);
  void dropFocusListeners();
  rt::Ref<pixie::SignalFrontEnd> signals_;
  rt::Ref<rt::Function> focusLost_, focusGained_;
  bool heldForFocus_ = false;
};

}  // namespace game
