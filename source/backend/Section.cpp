/*
 * Makes chart sections, each with an empty note list of its own, and traces their length to the
 * log; a script that gives no length gets 4 beats.
 */
#include "source/backend/Section.h"

#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"

namespace game {

Section::Section(double beats) : sectionNotes(rt::make<rt::Array>()), sectionBeats(beats) {
  RT_TRACE("test created section: " + rt::floatToString(beats));
}

}  // namespace game

using game::Section;

RT_REFLECT(Section, "backend.Section") {
  c.field("sectionNotes", &Section::sectionNotes)
      .field("sectionBeats", &Section::sectionBeats)
      .field("gfSection", &Section::gfSection)
      .field("mustHitSection", &Section::mustHitSection)
      .constructor<double>({rt::Value(4.0)});
}
