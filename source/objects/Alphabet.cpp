#include "source/objects/Alphabet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "pixie/PxG.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/text/StringTools.h"
#include "runtime/text/Utf8.h"

namespace game {

namespace {
// A scale change from 0 has no ratio; the letters then stay where they are.
double ratio(double now, double before) { return before == 0 ? 1.0 : now / before; }

// About what one letter sprite takes with its animation and its place in the
// group (a text of 1.3 million letters took 4 GB).
constexpr size_t kLetterBytes = 3 << 10;

// A text a mod's script has laid out is one sprite a character: past the
// room its mod has left it is refused before a letter is made, where it
// took gigabytes and held the game for most of a minute.
void admitLetters(const std::string& text) {
  if (rt::ScriptAccount::running())
    rt::ScriptAccount::admitBuilt(rt::utf8::length(text) * kLetterBytes, "Alphabet text");
}
}  // namespace

double Alphabet::Y_PER_ROW = 85;

Alphabet::Alphabet(double x, double y, const std::string& newText, bool isBold) : pixie::PxTypedSpriteGroup(x, y) {
  initFields(x, y, isBold);
  set_text(newText);
}

Alphabet::Alphabet(Deferred, double x, double y, bool isBold) : pixie::PxTypedSpriteGroup(x, y) {
  initFields(x, y, isBold);
}

void Alphabet::initFields(double x0, double y0, bool isBold) {
  distancePerItem = pixie::PxPoint(rt::make<pixie::PxBasePoint>(20, 120));
  startPosition = pixie::PxPoint(rt::make<pixie::PxBasePoint>(x0, y0));
  bold = isBold;
}

Alphabet::~Alphabet() { forgetLetters(); }

void Alphabet::forgetLetters() {
  for (const rt::Ref<AlphaCharacter>& l : letters)
    if (l && l->parent == this) l->parent = nullptr;
}

std::string Alphabet::set_text(const std::string& newText) {
  std::string t = rt::StringTools::replace(newText, "\\n", "\n");
  admitLetters(t);  // before the letters of the text shown go
  clearLetters();
  createLetters(t);
  updateAlignment();
  text = t;
  return t;
}

void Alphabet::setAlignmentFromString(const std::string& align) {
  std::string a = rt::StringTools::trim(rt::StringTools::toLowerCase(align));
  if (a == "center" || a == "centered") set_alignment(Alignment::CENTERED);
  else if (a == "right") set_alignment(Alignment::RIGHT);
  else set_alignment(Alignment::LEFT);
}

Alignment Alphabet::set_alignment(Alignment align) {
  alignment = align;
  updateAlignment();
  return align;
}

void Alphabet::updateAlignment() {
  for (const rt::Ref<AlphaCharacter>& letter : letters) {
    if (!letter) continue;
    double shift = 0;
    if (alignment == Alignment::CENTERED) shift = letter->rowWidth * 0.5;
    else if (alignment == Alignment::RIGHT) shift = letter->rowWidth;
    letter->offset->x -= letter->alignOffset;
    letter->alignOffset = shift * scale->x;
    letter->offset->x += letter->alignOffset;
  }
}

void Alphabet::clearLetters() {
  // The letters leave from the last, as one `remove` each would take them
  // (their slots left empty for the next letters), in one pass over the
  // group however long the text.
  std::vector<rt::Ref<pixie::PxBasic>> gone;
  gone.reserve(letters.size());
  for (size_t i = letters.size(); i-- > 0;) {
    const rt::Ref<AlphaCharacter>& letter = letters[i];
    if (!letter) continue;
    letter->kill();
    if (!group) continue;
    unplace(letter.get());
    gone.emplace_back(letter);
  }
  letters.clear();
  if (group) group->removeAll(gone);
  rows = 0;
}

void Alphabet::createLetters(const std::string& newText) {
  admitLetters(newText);
  std::map<int32_t, double> rowWidths;
  rows = 0;
  double pen = 0;
  int32_t spaces = 0;
  const AlphaCharacter::LetterTable& table = AlphaCharacter::allLetters();
  const double wrapAt = pixie::PxG::width * 0.65;
  // Letters come from the group's dead ones first, in its order, as
  // `recycle` would hand them out one by one; the new ones join the group
  // together at the end. A group of a fixed size recycles as a ring: there
  // each letter is recycled and added in turn.
  const bool ring = !group || group->maxSize > 0;
  std::vector<rt::Ref<AlphaCharacter>> spare;
  if (!ring) spare = deadLetters();
  std::reverse(spare.begin(), spare.end());  // taken from the back
  std::vector<rt::Ref<pixie::PxBasic>> made;
  auto nextLetter = [&]() -> rt::Ref<AlphaCharacter> {
    if (ring) {
      rt::Ref<pixie::PxSprite> m = recycle(rt::Value(&AlphaCharacter::staticClass()), nullptr, true);
      return rt::Ref<AlphaCharacter>(m ? m->as<AlphaCharacter>() : nullptr);
    }
    if (!spare.empty()) {
      rt::Ref<AlphaCharacter> l = std::move(spare.back());
      spare.pop_back();
      l->revive();
      return l;
    }
    auto l = rt::make<AlphaCharacter>();
    made.emplace_back(l);
    return l;
  };
  size_t pos = 0;
  while (pos < newText.size()) {
    size_t start = pos;
    rt::utf8::decode(newText, pos);
    const std::string ch = newText.substr(start, pos - start);
    if (ch == "\n") {
      pen = 0;
      ++rows;
      continue;
    }
    const bool isSpace = ch == " " || (bold && ch == "_");
    if (isSpace) ++spaces;
    if (isSpace || !table.count(AlphaCharacter::toLowerCase(ch))) continue;

    if (spaces >= 1) {
      pen += 28 * spaces * scaleX;
      rowWidths[rows] = pen;
      if (!bold && pen >= wrapAt) {
        pen = 0;
        ++rows;
      }
      spaces = 0;
    }
    rt::Ref<AlphaCharacter> letter = nextLetter();
    if (!letter) continue;
    letter->scale.set(scaleX, scaleY);
    letter->rowWidth = 0;
    letter->setupAlphaCharacter(pen, rows * Y_PER_ROW * scale->y, ch, bold);
    letter->parent = this;
    letter->row = rows;
    pen += letter->width + (letter->letterOffset[0] + (bold ? 0 : 2)) * scale->x;
    rowWidths[rows] = pen;
    if (ring) {
      add(letter);
    } else {
      // What `add` does to a sprite; it joins the group with the others below.
      preAdd(letter.get());
    }
    letters.push_back(letter);
  }
  if (group && !made.empty()) group->addAll(made);
  for (const rt::Ref<AlphaCharacter>& letter : letters) {
    if (!letter) continue;
    auto it = rowWidths.find(letter->row);
    letter->rowWidth = it == rowWidths.end() ? 0 : it->second / scale->x;
  }
  if (!letters.empty()) ++rows;
}

std::vector<rt::Ref<AlphaCharacter>> Alphabet::deadLetters() const {
  std::vector<rt::Ref<AlphaCharacter>> dead;
  if (!group) return dead;
  const std::string& name = AlphaCharacter::staticClass().name;
  for (const rt::Ref<pixie::PxBasic>& m : group->members)
    if (m && !m->exists && m->classInfo().name == name)
      if (auto* l = m->as<AlphaCharacter>()) dead.emplace_back(l);
  return dead;
}

void Alphabet::setScale(double newX, std::optional<double> newY) {
  const double sy = newY.value_or(newX);
  const double ox = scale->x, oy = scale->y;
  scaleX = newX;
  scaleY = sy;
  scale.set(newX, sy);
  softReloadLetters(ratio(newX, ox), ratio(sy, oy));
}

double Alphabet::set_scaleX(double value) {
  if (value == scaleX) return value;
  const double ox = scale->x;
  scale->set_x(value);
  scaleX = value;
  softReloadLetters(ratio(value, ox), 1);
  return value;
}

double Alphabet::set_scaleY(double value) {
  if (value == scaleY) return value;
  const double oy = scale->y;
  scale->set_y(value);
  scaleY = value;
  softReloadLetters(1, ratio(value, oy));
  return value;
}

void Alphabet::softReloadLetters(double ratioX, std::optional<double> ratioY) {
  const double ry = ratioY.value_or(ratioX);
  for (const rt::Ref<AlphaCharacter>& letter : letters) {
    if (!letter) continue;
    letter->setupAlphaCharacter((letter->x - x) * ratioX + x, (letter->y - y) * ry + y);
  }
}

void Alphabet::snapToPosition() {
  if (!isMenuItem) return;
  if (changeX) set_x(targetY * distancePerItem->x + startPosition->x);
  if (changeY) set_y(targetY * 1.3 * distancePerItem->y + startPosition->y);
}

void Alphabet::update(double elapsed) {
  if (isMenuItem) {
    const double k = std::exp(-9.6 * elapsed);
    if (changeX) {
      const double target = targetY * distancePerItem->x + startPosition->x;
      set_x(target + (x - target) * k);
    }
    if (changeY) {
      const double target = targetY * 1.3 * distancePerItem->y + startPosition->y;
      set_y(target + (y - target) * k);
    }
  }
  pixie::PxTypedSpriteGroup::update(elapsed);
}

void Alphabet::destroy() {
  forgetLetters();
  letters.clear();
  pixie::PxTypedSpriteGroup::destroy();
}

}  // namespace game

using game::Alphabet;

RT_REFLECT(Alphabet, "objects.Alphabet") {
  game::Alignments::info();
  c.property("text", &Alphabet::text, nullptr, &Alphabet::set_text)
      .field("bold", &Alphabet::bold)
      .field("letters", &Alphabet::letters)
      .field("isMenuItem", &Alphabet::isMenuItem)
      .field("targetY", &Alphabet::targetY)
      .field("changeX", &Alphabet::changeX)
      .field("changeY", &Alphabet::changeY)
      .property("alignment", &Alphabet::alignment, nullptr, &Alphabet::set_alignment)
      .property("scaleX", &Alphabet::scaleX, nullptr, &Alphabet::set_scaleX)
      .property("scaleY", &Alphabet::scaleY, nullptr, &Alphabet::set_scaleY)
      .field("rows", &Alphabet::rows)
      .field("distancePerItem", &Alphabet::distancePerItem)
      .field("startPosition", &Alphabet::startPosition)
      .staticField("Y_PER_ROW", &Alphabet::Y_PER_ROW)
      .method("setAlignmentFromString", &Alphabet::setAlignmentFromString)
      .method("updateAlignment", &Alphabet::updateAlignment)
      .method("clearLetters", &Alphabet::clearLetters)
      .method("createLetters", &Alphabet::createLetters)
      .method("setScale", &Alphabet::setScale, {rt::Value()})
      .method("softReloadLetters", &Alphabet::softReloadLetters, {rt::Value(1.0), rt::Value()})
      .method("snapToPosition", &Alphabet::snapToPosition)
      .constructor<double, double, std::string, bool>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(""), rt::Value(true)});
  // A menu item's glide and snap read both points in every frame.
  rt::refuseNullWrites<pixie::PxPoint>(c.info(), {"distancePerItem", "startPosition"});
}
