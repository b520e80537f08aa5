/*
 * Deletes the selected objects from the running game. The Delete key seen in update, or activate
 * when the tool is picked, leads to doDeletion, which passes the brain's selection to
 * findAndDelete and then empties it. findAndDelete kills the objects and, if asked, has
 * removeFromMemory search the current state's group tree for each one. Both paths read Shift at
 * the moment of deletion.
 */
#include "pixie/system/debug/interaction/tools/Eraser.h"

#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

Tool* Eraser::init(Interaction* brain) {
  Tool::init(brain);
  _name = "Eraser";
  return this;
}

void Eraser::update() {
  if (_brain && _brain->keyJustPressed(KEY_DELETE)) doDeletion(_brain->keyPressed(KEY_SHIFT));
}

void Eraser::activate() {
  if (!_brain) return;
  doDeletion(_brain->keyPressed(KEY_SHIFT));
  _brain->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool removeFromGroups) {
  if (!_brain || !_brain->selectedItems) return;
  // Holding a reference keeps this group alive through the kills, so clear() reaches the same
  // group that was walked even if the brain's selection is replaced meanwhile.
  rt::Ref<PxTypedGroup> selection = _brain->selectedItems;
  findAndDelete(*selection, removeFromGroups);
  selection->clear();
}

void Eraser::findAndDelete(PxTypedGroup& items, bool removeFromGroups) {
  rt::Ref<PxState> state = removeFromGroups ? PxG::get_state() : nullptr;
  // A kill may run game code that changes the selection: walk a copy.
  std::vector<PxTypedGroup::Member> members = items.members;
  for (const PxTypedGroup::Member& m : members) {
    // Empty slots and groups are passed over: a group in the selection is not killed.
    if (!m || m->as<PxTypedGroup>()) continue;
    m->kill();
    if (state) removeFromMemory(m.get(), *state);
  }
}

// Goes depth first through nested groups. A member that is itself a group is searched, not
// compared with item, so this takes out plain objects only.
void Eraser::removeFromMemory(PxBasic* item, PxTypedGroup& parentGroup) {
  for (size_t i = 0; i < parentGroup.members.size(); ++i) {
    rt::Ref<PxBasic> m = parentGroup.members[i];
    if (!m) continue;
    if (auto* g = m->as<PxTypedGroup>()) removeFromMemory(item, *g);
    else if (m.get() == item) parentGroup.remove(m);
  }
}

}  // namespace pixie

using pixie::Eraser;

RT_REFLECT(Eraser, "pixie.system.debug.interaction.tools.Eraser") {
  c.method("init", &Eraser::init)
      .method("update", &Eraser::update)
      .method("activate", &Eraser::activate)
      .method("doDeletion", &Eraser::doDeletion)
      .method("findAndDelete", [](Eraser& e, pixie::PxTypedGroup* items, bool fromGroups) {
        if (items) e.findAndDelete(*items, fromGroups);
      }, {rt::Value(false)})
      .method("removeFromMemory", [](Eraser& e, pixie::PxBasic* item, pixie::PxTypedGroup* parent) {
        if (parent) e.removeFromMemory(item, *parent);
      })
      .constructor<>();
}
