#include "source/states/editors/ChartNotePool.h"

#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "source/backend/Paths.h"
#include "source/objects/Note.h"
#include "source/shaders/RGBShaderReference.h"
#include "source/states/editors/AttachedPxText.h"

namespace game {

namespace {

// What a note handed out again must not keep from its last section: the
// feedback pass's dimming and glow, the side and the play flags its update set.
void refresh(Note& n, double time) {
  n.strumTime = time;
  n.mustPress = false;
  n.canBeHit = false;
  n.tooLate = false;
  n.wasGoodHit = false;
  n.sustainLength = 0;
  n.set_alpha(1);
  n.set_color(0xFFFFFF);
}

// The two label looks; the size tells a kept label's kind.
constexpr int32_t kTypeLabelSize = 24;
constexpr int32_t kEventLabelSize = 12;

rt::Ref<AttachedPxText> makeLabel(const std::string& text, double width, int32_t size, const char* align) {
  auto label = rt::make<AttachedPxText>(0, 0, width, text, size);
  label->setFormat(Paths::font("arcade.ttf"), size, int32_t(0xFFFFFFFF), std::string(align),
                   pixie::PxTextBorderStyle::OUTLINE_FAST, int32_t(0xFF000000));
  label->borderSize = 1;
  return label;
}

// A kept label as a new one: its text, at the origin, upright and opaque
// (it takes its note's place, angle and opacity from its next update).
void refreshLabel(AttachedPxText& label, const std::string& text) {
  label.set_text(text);
  label.x = 0;
  label.y = 0;
  label.set_angle(0);
  label.set_alpha(1);
}

template <class T>
rt::Ref<T> pop(std::vector<rt::Ref<T>>& list) {
  if (list.empty()) return nullptr;
  rt::Ref<T> out = std::move(list.back());
  list.pop_back();
  return out;
}

// A chart's lane (any integer) as one of the four note directions.
int32_t laneOf(int32_t direction) { return ((direction % 4) + 4) % 4; }

// Hands each living member of `group` to `keep`, which answers whether it
// kept it; the others are destroyed. The group is emptied.
template <class Keep>
void takeBack(pixie::PxTypedGroup& group, Keep keep) {
  for (const auto& m : group.members) {
    if (!m || !m->exists || !m->alive) continue;
    if (!keep(*m)) m->destroy();
  }
  group.clear();
}

void destroyAll(auto& list) {
  for (auto& s : list)
    if (s) s->destroy();
  list.clear();
}

}  // namespace

ChartNotePool::ChartNotePool() = default;
ChartNotePool::~ChartNotePool() { clear(); }

rt::Ref<Note> ChartNotePool::note(double time, int32_t direction) {
  direction = laneOf(direction);
  rt::Ref<Note> n = pop(notes_[size_t(direction)]);
  if (!n) return rt::make<Note>(time, direction, nullptr, false, true);
  refresh(*n, time);
  // A new note starts its lane's look from the first frame.
  if (n->animation) n->animation->play(Note::laneColor(direction) + "Scroll", true);
  return n;
}

rt::Ref<Note> ChartNotePool::eventMarker(double time, int32_t direction) {
  rt::Ref<Note> n = pop(events_);
  if (!n) {
    n = rt::make<Note>(time, laneOf(direction), nullptr, false, true);
    n->loadGraphic(rt::Value(Paths::image("eventArrow")));
    if (n->rgbShader) n->rgbShader->set_enabled(false);
    n->noteData = -1;
    return n;
  }
  refresh(*n, time);
  n->eventName.clear();
  n->eventLength = 0;
  n->eventVal1.clear();
  n->eventVal2.clear();
  return n;
}

rt::Ref<pixie::PxSprite> ChartNotePool::tail(double x, double y, int32_t height) {
  rt::Ref<pixie::PxSprite> s = pop(tails_);
  if (!s) {
    s = rt::make<pixie::PxSprite>(x, y);
  } else {
    s->x = x;
    s->y = y;
  }
  s->makeGraphic(8, height);
  return s;
}

rt::Ref<AttachedPxText> ChartNotePool::typeLabel(const std::string& text) {
  rt::Ref<AttachedPxText> label = pop(typeLabels_);
  if (label) refreshLabel(*label, text);
  else label = makeLabel(text, 100, kTypeLabelSize, "center");
  label->xAdd = -32;
  label->yAdd = 6;
  return label;
}

std::string ChartNotePool::eventLabelText(const std::string& text) {
  if (text.size() <= kEventLabelChars) return text;
  size_t cut = kEventLabelChars;
  // Not inside a character of several bytes.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

rt::Ref<AttachedPxText> ChartNotePool::eventLabel(const std::string& full) {
  const std::string text = eventLabelText(full);
  rt::Ref<AttachedPxText> label = pop(eventLabels_);
  if (label) refreshLabel(*label, text);
  else label = makeLabel(text, 400, kEventLabelSize, "right");
  label->xAdd = -410;
  label->yAdd = 0;
  return label;
}

void ChartNotePool::takeBackNotes(pixie::PxTypedGroup& group) {
  takeBack(group, [this](pixie::PxBasic& m) {
    Note* n = m.as<Note>();
    // Only the grid's own plain notes and markers: a type may have changed anything.
    const bool plain = n && n->inEditor && !n->isSustainNote && n->noteData < 4 &&
                       (n->noteData < 0 || ((!n->noteType || n->noteType->empty()) && n->texture == std::string()));
    if (!plain) return false;
    if (n->noteData < 0) events_.emplace_back(n);
    else notes_[size_t(n->noteData)].emplace_back(n);
    return true;
  });
}

void ChartNotePool::takeBackTails(pixie::PxTypedGroup& group) {
  takeBack(group, [this](pixie::PxBasic& m) {
    pixie::PxSprite* s = m.as<pixie::PxSprite>();
    if (!s || m.as<Note>()) return false;
    tails_.emplace_back(s);
    return true;
  });
}

void ChartNotePool::takeBackLabels(pixie::PxTypedGroup& group) {
  takeBack(group, [this](pixie::PxBasic& m) {
    AttachedPxText* label = m.as<AttachedPxText>();
    const int32_t size = label ? label->get_size() : 0;
    if (size != kTypeLabelSize && size != kEventLabelSize) return false;
    // A kept label holds no note: the one it followed may be destroyed meanwhile.
    label->sprTracker = nullptr;
    (size == kTypeLabelSize ? typeLabels_ : eventLabels_).emplace_back(label);
    return true;
  });
}

void ChartNotePool::clear() {
  for (auto& list : notes_) destroyAll(list);
  destroyAll(events_);
  destroyAll(tails_);
  destroyAll(typeLabels_);
  destroyAll(eventLabels_);
}

}  // namespace game
