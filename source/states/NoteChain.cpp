/*
 * Turns planned notes into Note objects in one forward pass, linking sustain pieces to their heads
 * and handing each note to made after its setup. The heads table is indexed like the plan, so
 * p.head leads straight to a piece's head. Neither heads nor previous owns a note, so something
 * else, such as the receiver behind made, must keep the notes alive while the loop runs.
 */
#include "source/states/NoteChain.h"

#include "pixie/PxG.h"
#include "runtime/Array.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/Note.h"
#include "source/objects/PlayStateLink.h"

namespace game {

void NoteChain::make(const std::vector<PlannedNote>& plan, rt::Object* createdFrom, double playbackRate,
                     const std::function<void(const rt::Ref<Note>&, const PlannedNote&)>& made) {
  const bool pixel = PlayStateLink::isPixelStage();
  const bool downScroll = ClientPrefs::data->downScroll;
  const bool middleScroll = ClientPrefs::data->middleScroll;
  const double width = pixie::PxG::width;
  std::vector<Note*> heads(plan.size(), nullptr);
  Note* previous = nullptr;
  for (size_t i = 0; i < plan.size(); ++i) {
    const PlannedNote& p = plan[i];
    auto note = rt::make<Note>(p.strumTime, p.noteData, previous, p.isSustainNote, false, createdFrom);
    note->mustPress = p.mustPress;
    note->gfNote = p.gfNote;
    note->set_noteType(p.noteType);
    note->scrollFactor->set(0, 0);
    if (!p.isSustainNote) {
      note->sustainLength = p.sustainLength;
      heads[i] = note.get();
    } else if (Note* head = p.head >= 0 && size_t(p.head) < i ? heads[size_t(p.head)] : nullptr) {
      note->parent = head;
      if (!head->tail) head->tail = rt::make<rt::Array>();
      head->tail->push(rt::Value(note));
      note->correctionOffset = head->get_height() * 0.5;
      // A piece is resized once its follower exists, so the last one keeps its scale. On a pixel
      // stage at rate 2, a scale of 1 becomes 0.5.
      if (previous && previous->isSustainNote) {
        if (!pixel && previous->frameHeight > 0)
          previous->scale->set_y(previous->scale->y * Note::SUSTAIN_SIZE / previous->frameHeight);
        previous->scale->set_y(previous->scale->y / playbackRate);
        previous->updateHitbox();
      }
      if (!pixel && downScroll) note->correctionOffset = 0;
    }
    if (note->mustPress) {
      note->x += width * 0.5;
    } else if (middleScroll) {
      note->x += 310;
      // With a width of 1280, lanes 0 and 1 move by 310, lanes 2 and 3 by 310 + 640 + 25 = 975.
      if (note->noteData > 1) note->x += width * 0.5 + 25;
    }
    made(note, p);
    previous = note.get();
  }
}

}  // namespace game
