#include "source/states/editors/EditorDirtyFlag.h"

#include "pixie/PxState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "source/substates/Prompt.h"

namespace game {

bool EditorDirtyFlag::confirmLeave(pixie::PxState& screen, std::function<void()> leave) {
  if (!dirty) {
    if (leave) leave();
    return true;
  }
  rt::Ref<rt::Function> ok = rt::fn([leave = std::move(leave)](rt::Args) {
    if (leave) leave();
    return rt::Value();
  });
  screen.persistentUpdate = false;
  screen.openSubState(rt::make<Prompt>(PROMPT_TEXT, 0, ok));
  return false;
}

}  // namespace game

using game::EditorDirtyFlag;

RT_REFLECT(EditorDirtyFlag, "states.editors.EditorDirtyFlag") {
  c.field("dirty", &EditorDirtyFlag::dirty)
      .method("mark", &EditorDirtyFlag::mark)
      .method("clear", &EditorDirtyFlag::clear)
      .constructor<>();
}
