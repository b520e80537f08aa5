#include "source/states/editors/EditorDirtyFlag.h"

#include "keel/Application.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "source/substates/Prompt.h"

namespace game {

namespace {
// The flag whose guard the application holds now.
EditorDirtyFlag* gGuarding = nullptr;
}  // namespace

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

EditorDirtyFlag::~EditorDirtyFlag() { dropGuard(); }

void EditorDirtyFlag::guardWindowClose(pixie::PxState& screen) {
  keel::Application* app = keel::Application::current();
  if (!app) return;
  guarded_ = &screen;
  app_ = app;
  askedUnder_ = nullptr;
  app->closeGuard = [this] { return allowClose(); };
  gGuarding = this;
}

void EditorDirtyFlag::releaseWindowClose(pixie::PxState& screen) {
  if (guarded_ == &screen) dropGuard();
}

void EditorDirtyFlag::dropGuard() {
  // Another flag may hold the window by now, or the application be gone.
  if (gGuarding == this) {
    if (app_ && app_ == keel::Application::current()) app_->closeGuard = nullptr;
    gGuarding = nullptr;
  }
  app_ = nullptr;
  guarded_ = nullptr;
  askedUnder_ = nullptr;
}

bool EditorDirtyFlag::allowClose() {
  if (!dirty || !guarded_) return true;
  // The question open, or about to be (the game may not have run a frame
  // since, as while its window is without the focus).
  rt::Ref<pixie::PxSubState> open =
      guarded_->_requestSubStateReset ? guarded_->_requestedSubState : guarded_->subState;
  // Asked already, with the question still open: this close quits unsaved.
  if (open && open == askedUnder_) return true;
  askedUnder_ = open;
  // Another question waits (leaving, replacing a file): it stays open, as
  // what answers it expects; the next close quits.
  if (open) return false;
  keel::Application* app = app_;
  rt::Ref<rt::Function> quit = rt::fn([app](rt::Args) {
    if (app && app == keel::Application::current()) app->quit(0);
    return rt::Value();
  });
  auto prompt = rt::make<Prompt>(PROMPT_TEXT, 0, quit);
  askedUnder_ = prompt;
  guarded_->persistentUpdate = false;
  guarded_->openSubState(prompt);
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
