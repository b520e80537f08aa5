// Section: one section of a chart made in code: its notes, its length in
// beats, whose turn it is and whether the third character sings. Charts read
// from files hold their sections as plain records with the same keys (and
// "altAnim", "changeBPM" and "bpm", read by name).
#pragma once

#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace game {

class PX_GAME_API Section : public rt::Object {
  RT_CLASS(Section, rt::Object)

 public:
  explicit Section(double sectionBeats = 4);

  rt::Ref<rt::Array> sectionNotes;
  double sectionBeats = 4;
  bool gfSection = false;
  bool mustHitSection = true;
};

}  // namespace game
