// EditorDirtyFlag: whether an editor holds edits that are not saved. Every
// user edit marks it, a save or an accepted load clears it. Leaving asks
// first while it is set: a Prompt over the editor, whose OK leaves and whose
// cancel stays. Closing the window asks the same way while the editor that
// guards it runs: OK quits, cancel keeps the game and the edits; closing it
// once more while the question is open quits without saving.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Object.h"

namespace keel {
class Application;
}

namespace pixie {
class PxState;
class PxSubState;
}

namespace game {

class PX_GAME_API EditorDirtyFlag : public rt::Object {
  RT_CLASS(EditorDirtyFlag, rt::Object)

 public:
  EditorDirtyFlag() = default;
  ~EditorDirtyFlag() override;

  static constexpr const char* PROMPT_TEXT = "You have unsaved changes.\nLeave without saving?";

  bool dirty = false;
  // Edits made so far: a save clears the flag only when none came after the
  // text it writes was taken, as the editor runs on while its dialog is open.
  uint64_t edits = 0;

  void mark() {
    dirty = true;
    ++edits;
  }
  void clear() { dirty = false; }
  // Clears the flag when no edit was made since `edits` read `seen`; true then.
  bool clearUnlessEditedSince(uint64_t seen) {
    if (edits != seen) return false;
    dirty = false;
    return true;
  }
  // Runs `leave` at once when nothing is unsaved; otherwise opens the
  // prompt over `screen` and runs it only on OK. True when it left at once.
  bool confirmLeave(pixie::PxState& screen, std::function<void()> leave);

  // From the editor's create to its destroy: a close of the window with
  // unsaved edits asks over `screen` first. The last screen to guard holds
  // the window; a release by another screen leaves it alone.
  void guardWindowClose(pixie::PxState& screen);
  void releaseWindowClose(pixie::PxState& screen);

 private:
  // Whether the window may close now (the application's close guard).
  bool allowClose();
  void dropGuard();

  pixie::PxState* guarded_ = nullptr;
  keel::Application* app_ = nullptr;
  // The question open when the window's close was last asked about (the
  // close question itself, or another one that was left to be answered).
  rt::Ref<pixie::PxSubState> askedUnder_;
};

}  // namespace game
