// PolygonSpectogram: a section of a sound's waveform drawn as one ribbon of
// solid-colour quads down the sprite, one quad a row. In mode UPDATED it
// rebuilds the section at the sound's time whenever that time has moved
// (not in the sound's last `realtimeVisLenght` seconds). Without a sound it
// does nothing. A rebuild reuses the mesh's storage, so after the first one
// it allocates nothing.
#pragma once

#include <cstdint>

#include "source/bravio/audio/visualize/SampleView.h"
#include "source/bravio/audio/visualize/VISTYPE.h"
#include "source/bravio/audio/visualize/VisShit.h"
#include "source/bravio/graphics/rendering/MeshRender.h"

namespace game {

class PX_GAME_API PolygonSpectogram : public MeshRender {
  RT_CLASS(PolygonSpectogram, MeshRender)

 public:
  // The most rows a rebuild makes, whatever `detail` × `daHeight` asks (a
  // script's values): every rebuild of a frame makes that many quads.
  static constexpr int32_t kMaxRows = 16384;

  explicit PolygonSpectogram(rt::Ref<pixie::PxSound> sound = nullptr, int32_t colour = int32_t(0xFFFFFFFF),
                             double height = 720, double detail = 1);

  int32_t sampleRate = 0;
  rt::Ref<VisShit> vis;
  VISTYPE visType = VISTYPE::UPDATED;
  double daHeight = 720;
  double realtimeVisLenght = 0.2;
  double realtimeStartOffset = 0;
  int32_t numSamples = 0;
  bool setBuffer = false;
  rt::Ref<SampleView> audioData;
  double detail = 1;
  double thickness = 2;
  int32_t waveAmplitude = 100;
  rt::Ref<SampleView> prevAudioData;
  double curTime = 0;

  void setSound(rt::Ref<pixie::PxSound> sound);
  void checkAndSetBuffer();
  void generateSection(double start = 0, double duration = 1);
  void realtimeVis();
  void update(double elapsed) override;

 private:
  // The rows `detail` × `daHeight` asks for, held to kMaxRows (a cut told once for each size asked).
  int32_t rowCount();
  double toldRows_ = 0;
};

}  // namespace game
