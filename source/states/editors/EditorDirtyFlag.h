// EditorDirtyFlag: whether an editor holds edits that are not saved. Every
// user edit marks it, a save or an accepted load clears it. Leaving asks
// first while it is set: a Prompt over the editor, whose OK leaves and whose
// cancel stays.
#pragma once

#include <functional>
#include <string>

#include "runtime/Object.h"

namespace pixie {
class PxState;
}

namespace game {

class PX_GAME_API EditorDirtyFlag : public rt::Object {
  RT_CLASS(EditorDirtyFlag, rt::Object)

 public:
  EditorDirtyFlag() = default;

  static constexpr const char* PROMPT_TEXT = "You have unsaved changes.\nLeave without saving?";

  bool dirty = false;

  void mark() { dirty = true; }
  void clear() { dirty = false; }
  // Runs `leave` at once when nothing is unsaved; otherwise opens the
  // prompt over `screen` and runs it only on OK. True when it left at once.
  bool confirmLeave(pixie::PxState& screen, std::function<void()> leave);
};

}  // namespace game
