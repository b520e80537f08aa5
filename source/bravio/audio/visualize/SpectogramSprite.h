// SpectogramSprite: a sound drawn as a vertical line of thin 1-pixel sprites,
// one segment from each point to the next. UPDATED shows the waveform at the
// play position, FREQUENCIES the spectrum there, STATIC only what
// `generateSection` drew. Only members whose ID is a multiple of
// `wavOptimiz` show (a value below 1 counts as 1). Drawing never addresses a
// member past the group's end.
#pragma once

#include <cstdint>
#include <vector>

#include "pixie/group/PxTypedSpriteGroup.h"
#include "source/bravio/audio/visualize/SampleView.h"
#include "source/bravio/audio/visualize/VISTYPE.h"
#include "source/bravio/audio/visualize/VisShit.h"

namespace game {

class PX_GAME_API SpectogramSprite : public pixie::PxTypedSpriteGroup {
  RT_CLASS(SpectogramSprite, pixie::PxTypedSpriteGroup)

 public:
  explicit SpectogramSprite(rt::Ref<pixie::PxSound> sound = nullptr, int32_t colour = int32_t(0xFFFFFFFF),
                            double height = 720, int32_t lineCount = 500);

  // The most line sprites one `regenLineShit` adds, whatever `lengthOfShit`
  // asks (a script's value): every frame walks every member.
  static constexpr int32_t kMaxLines = 4096;

  int32_t sampleRate = 0;
  int32_t lengthOfShit = 500;
  VISTYPE visType = VISTYPE::UPDATED;
  int32_t col = int32_t(0xFFFFFFFF);
  double daHeight = 720;
  rt::Ref<VisShit> vis;
  bool setBuffer = false;
  rt::Ref<SampleView> audioData;
  int32_t numSamples = 0;
  int32_t wavOptimiz = 10;
  bool doAnim = false;
  int32_t frameCounter = 0;
  double curTime = 0;

  void regenLineShit();
  void update(double elapsed) override;
  void checkAndSetBuffer();
  void generateSection(double start = 0, double duration = 1);
  void updateVisulizer();
  void updateFFT();

 private:
  struct Point {
    double x = 0, y = 0;
  };
  // Moves a member to the previous point and stretches it towards p.
  static void segment(pixie::PxSprite* m, Point& prev, Point p);
  pixie::PxSprite* member(size_t i) const;
  std::vector<double> fftSamples_;
};

}  // namespace game
