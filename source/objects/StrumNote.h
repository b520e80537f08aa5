// StrumNote: a receptor — the arrow outline of one lane on the strum line,
// towards which that lane's notes travel.
//
// It shows "static" while idle, "pressed" while its key is held without
// hitting a note and "confirm" when a note is hit; the lane palette colours
// it only while it is not "static". The owner adds it to a strum-line group
// and then calls `postAddedToGroup`, which places it in its lane and side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/PxSprite.h"
#include "source/shaders/RGBShaderReference.h"

namespace game {

class PX_GAME_API StrumNote : public pixie::PxSprite {
  RT_CLASS(StrumNote, pixie::PxSprite)

 public:
  StrumNote(double x = 0, double y = 0, int32_t leData = 0, int32_t player = 0);
  ~StrumNote() override;

  rt::Ref<RGBShaderReference> rgbShader;
  double resetAnim = 0;
  int32_t noteData = 0;
  double direction = 90;
  bool downScroll = false;
  bool sustainReduce = true;
  int32_t player = 0;
  std::optional<std::string> texture;
  bool useRGBShader = true;

  std::optional<std::string> set_texture(std::optional<std::string> value);
  void reloadNote();
  void playAnim(const std::string& anim, bool force = false);
  void postAddedToGroup();
  void update(double elapsed) override;
};

}  // namespace game
