#include "pixie/system/frontEnds/SoundFrontEnd.h"

#include "runtime/ClassBuilder.h"

using pixie::SoundFrontEnd;

RT_REFLECT(SoundFrontEnd, "pixie.system.frontEnds.SoundFrontEnd") {
  c.method("update", &SoundFrontEnd::update)
      .method("destroy", &SoundFrontEnd::destroy, {rt::Value(false)})
      .method("onFocus", &SoundFrontEnd::onFocus)
      .method("onFocusLost", &SoundFrontEnd::onFocusLost);
}
