/*
 * Shows one character of a text as an animated sprite from a letter atlas. A fixed table gives
 * characters an animation name and offsets where they need them. setupAlphaCharacter looks the
 * lower-cased character up, joins the name with a style such as " bold" and plays the animation of
 * that name, or a question mark if the atlas lacks it. updateHitbox then shifts the sprite so that
 * letters of different heights stand on one line. A parent text, if set, supplies the scale and
 * the default for bold.
 */
#include "source/objects/AlphaCharacter.h"

#include <utility>
#include <vector>

#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"
#include "runtime/text/Utf8.h"
#include "source/objects/ObjectPrefs.h"
#include "source/backend/Paths.h"
#include "source/objects/Alphabet.h"

namespace game {

namespace {

using Pair = std::array<double, 2>;
using Row = std::pair<std::string, std::optional<LetterEntry>>;

// The letter table in its order of insertion: letters, accented letters,
// digits, symbols. Characters that need nothing more map to nothing.
const std::vector<Row>& tableRows() {
  // Built once on first use; the lookup map, the key list and the scripts' record are all made
  // from these rows. Keys are lower case, as the lookup lowers the character first.
  static const std::vector<Row> rows = [] {
    std::vector<Row> out;
    // Splits by code point, not by byte, since an accented letter takes more than one byte in
    // UTF-8.
    auto plain = [&out](std::string_view chars) {
      size_t pos = 0;
      while (pos < chars.size()) {
        size_t start = pos;
        rt::utf8::decode(chars, pos);
        out.emplace_back(std::string(chars.substr(start, pos - start)), std::nullopt);
      }
    };
    // Without an animation name the character itself is the name; the two pairs are the x and y
    // shifts for the normal and the bold style.
    auto entry = [&out](const char* key, std::optional<std::string> anim, std::optional<Pair> offsets,
                        std::optional<Pair> offsetsBold) {
      out.emplace_back(key, LetterEntry{std::move(anim), offsets, offsetsBold});
    };
    const auto none = std::nullopt;
    plain("abcdefghijklmnopqrstuvwxyz");
    plain("áéíóúàèìòùâêîôûãëïõüäöåøæñ");
    entry("ç", none, none, Pair{0, -11});
    plain("šžýÿß");
    plain("0123456789");
    entry("&", none, none, Pair{0, 2});
    entry("(", none, none, Pair{0, 0});
    entry(")", none, none, Pair{0, 0});
    plain("[");
    entry("]", none, Pair{0, -1}, none);
    entry("*", none, Pair{0, 28}, Pair{0, 40});
    entry("+", none, Pair{0, 7}, Pair{0, 12});
    entry("-", none, Pair{0, 16}, Pair{0, 16});
    entry("<", none, none, Pair{0, -2});
    entry(">", none, none, Pair{0, -2});
    entry("'", "apostrophe", Pair{0, 32}, Pair{0, 40});
    entry("\"", "quote", Pair{0, 32}, Pair{0, 40});
    entry("!", "exclamation", none, none);
    // This row must stay: setupAlphaCharacter falls back to it for unknown characters and does not
    // check that it was found.
    entry("?", "question", none, none);
    entry(".", "period", none, none);
    entry("\u275D", "start quote", Pair{0, 24}, Pair{0, 40});
    entry("\u275E", "end quote", Pair{0, 24}, Pair{0, 40});
    plain("_#$%");
    entry(":", none, Pair{0, 2}, Pair{0, 8});
    entry(";", none, Pair{0, -2}, Pair{0, 4});
    plain("@");
    entry("^", none, Pair{0, 28}, Pair{0, 38});
    entry(",", "comma", Pair{0, -6}, Pair{0, -4});
    entry("\\", "back slash", Pair{0, 0}, none);
    entry("/", "forward slash", Pair{0, 0}, none);
    plain("|");
    entry("~", none, Pair{0, 16}, Pair{0, 20});
    entry("¡", "inverted exclamation", Pair{0, -20}, Pair{0, -20});
    entry("¿", "inverted question", Pair{0, -20}, Pair{0, -20});
    plain("{}");
    entry("\u2022", "bullet", Pair{0, 18}, Pair{0, 20});
    return out;
  }();
  return rows;
}

char32_t lowerCodePoint(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Latin-1 capitals lie 32 below their small letters, as É (0xC9) and é (0xE9); 0xD7 is the
  // multiplication sign and has no case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // Latin Extended-A pairs upper and lower case side by side.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
  // In these ranges the capitals are the odd codes: Ž (0x17D) becomes ž (0x17E).
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  // The small form of Ÿ lies outside this block, in Latin-1.
  if (c == 0x178) return 0xFF;
  return c;
}

rt::Value pairValue(const std::optional<Pair>& p) {
  if (!p) return rt::Value();
  auto a = rt::make<rt::Array>();
  a->push(rt::Value((*p)[0]));
  a->push(rt::Value((*p)[1]));
  return rt::Value(a);
}

// Null stands for a character that needs nothing special; otherwise only the fields that are set
// appear in the record.
rt::Value entryValue(const std::optional<LetterEntry>& e) {
  if (!e) return rt::Value();
  auto r = rt::make<rt::Record>();
  if (e->anim) r->set("anim", rt::Value(*e->anim));
  if (e->offsets) r->set("offsets", pairValue(e->offsets));
  if (e->offsetsBold) r->set("offsetsBold", pairValue(e->offsetsBold));
  return rt::Value(r);
}

}  // namespace

const AlphaCharacter::LetterTable& AlphaCharacter::allLetters() {
  static const LetterTable table = [] {
    LetterTable t;
    for (const Row& r : tableRows()) t.emplace(r.first, r.second);
    return t;
  }();
  return table;
}

const std::vector<std::string>& AlphaCharacter::letterKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const Row& r : tableRows()) k.push_back(r.first);
    return k;
  }();
  return keys;
}

// Builds a new record on each call, so a script that changes it does not change the table the
// letters use.
rt::Ref<rt::Record> AlphaCharacter::get_allLetters() {
  auto r = rt::make<rt::Record>();
  for (const Row& row : tableRows()) r->set(row.first, entryValue(row.second));
  return r;
}

// Looks at the first code point only. The gaps at 215 and 247 leave out the multiplication and
// division signs, and letters above 255, such as š, do not count.
bool AlphaCharacter::isTypeAlphabet(std::string_view c) {
  if (c.empty()) return false;
  size_t pos = 0;
  char32_t code = rt::utf8::decode(c, pos);
  return (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || (code >= 192 && code <= 214) ||
         (code >= 216 && code <= 246) || (code >= 248 && code <= 255);
}

std::string AlphaCharacter::toLowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = pos;
    char32_t c = rt::utf8::decode(text, pos);
    char32_t lower = lowerCodePoint(c);
    if (lower == c) out.append(text.substr(start, pos - start));  // broken bytes stay as they were
    else rt::utf8::append(out, lower);
  }
  return out;
}

AlphaCharacter::AlphaCharacter() : pixie::PxSprite(0, 0) {
  // No frames are loaded yet, so this only stores the name and loads the atlas; no animation plays
  // until setupAlphaCharacter runs.
  set_image("alphabet");
  set_antialiasing(objectprefs::antialiasing());
}

AlphaCharacter::~AlphaCharacter() = default;

rt::Ref<Alphabet> AlphaCharacter::get_parent() const { return rt::Ref<Alphabet>(parent); }

rt::Ref<Alphabet> AlphaCharacter::set_parent(rt::Ref<Alphabet> value) {
  parent = value.get();
  return value;
}

rt::Value AlphaCharacter::get_curLetter() const { return entryValue(curLetter); }


// Registers the animation under its own frame prefix, looping at 24 frames a second, and tells
// whether it really became the current one.
bool AlphaCharacter::playLetterAnimation(const std::string& name) {
  if (!animation) return false;
  animation->addByPrefix(name, name, 24, true);
  animation->play(name, true);
  // A missing animation leaves whatever played before current: compare names.
  rt::Ref<pixie::PxAnimation> cur = animation->get_curAnim();
  return cur && cur->name == name;
}

// Without a character only position, scale and hitbox change. An unset bold is taken from the
// parent, or is false without one.
void AlphaCharacter::setupAlphaCharacter(double x, double y, std::optional<std::string> ch, std::optional<bool> bold) {
  setPosition(x, y);
  if (parent) {
    if (!bold) bold = parent->bold;
    scale.set(parent->scaleX, parent->scaleY);
  }
  const bool isBold = bold.value_or(false);
  if (ch) {
    character = *ch;
    curLetter.reset();
    std::string lower = toLowerCase(*ch);
    const LetterTable& table = allLetters();
    auto it = table.find(lower);
    if (it == table.end()) it = table.find("?");
    curLetter = it->second;
    // The order of the tests matters: bold has no case, and characters outside isTypeAlphabet are
    // "normal" before case is looked at. So "A" gives "a uppercase", "!" gives "exclamation
    // normal" and "š" gives "š normal".
    std::string style = isBold                                             ? " bold"
                        : !isTypeAlphabet(*ch)                             ? " normal"
                        : lower != *ch                                     ? " uppercase"
                                                                           : " lowercase";
    std::string base = curLetter && curLetter->anim ? *curLetter->anim : lower;
    // Only the picture falls back: curLetter stays, so the question mark is placed with the
    // offsets of the character asked for.
    if (!playLetterAnimation(base + style)) {
      if (style != " bold") style = " normal";
      playLetterAnimation("question" + style);
    }
  }
  updateHitbox();
}

void AlphaCharacter::loadAtlas() { set_frames(Paths::getSparrowAtlas(image)); }

std::string AlphaCharacter::set_image(const std::string& name) {
  if (!frames) {
    image = name;
    loadAtlas();
    return name;
  }
  // Read before the new atlas is loaded, so that the same animation can be added from the new
  // frames and played again.
  std::optional<std::string> current;
  if (animation) current = animation->get_name();
  image = name;
  loadAtlas();
  if (parent) scale.set(parent->scaleX, parent->scaleY);
  // The shift belonged to the old atlas's letter widths.
  alignOffset = 0;
  if (current && animation) {
    animation->addByPrefix(*current, *current, 24, true);
    animation->play(*current, true);
    updateHitbox();
  }
  return name;
}

void AlphaCharacter::updateHitbox() {
  // The base call must come first: it sets the height and offset that updateLetterOffset builds
  // on.
  pixie::PxSprite::updateHitbox();
  updateLetterOffset();
}

// Adds to the sprite's offset, so calling it twice without the base updateHitbox between shifts
// the letter twice.
void AlphaCharacter::updateLetterOffset() {
  rt::Ref<pixie::PxAnimation> cur = animation ? animation->get_curAnim() : nullptr;
  if (!cur) {
    RT_TRACE(character);
    return;
  }
  // The line the letters stand on, in unscaled pixels below the top of the row; bold letters use
  // 70 instead.
  double depth = 110;
  const std::string name = cur->name.value_or("");
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, "bold") == 0) {
    if (curLetter && curLetter->offsetsBold) letterOffset.assign(*curLetter->offsetsBold);
    depth = 70;
  } else if (curLetter && curLetter->offsets) {
    letterOffset.assign(*curLetter->offsets);
  }
  depth *= scale->y;
  offset->x += letterOffset[0] * scale->x;
  // A larger offset draws the sprite higher. At scale 1 a normal letter 40 high with no shift gets
  // 40 - 110 = -70: it is drawn 70 lower and its bottom meets the line at 110. The apostrophe's 32
  // lifts it by 32 from there.
  offset->y += letterOffset[1] * scale->y - (depth - height);
}

}  // namespace game

using game::AlphaCharacter;

// Assigning image from a script goes through set_image and so reloads the atlas; curLetter and
// allLetters cannot be assigned.
RT_REFLECT(AlphaCharacter, "objects.AlphaCharacter") {
  c.property("image", &AlphaCharacter::image, nullptr, &AlphaCharacter::set_image)
      .property("parent", &AlphaCharacter::get_parent, &AlphaCharacter::set_parent)
      .field("alignOffset", &AlphaCharacter::alignOffset)
      .field("letterOffset", &AlphaCharacter::letterOffset)
      .field("row", &AlphaCharacter::row)
      .field("rowWidth", &AlphaCharacter::rowWidth)
      .field("character", &AlphaCharacter::character)
      .readonly("curLetter", &AlphaCharacter::get_curLetter)
      .method("setupAlphaCharacter", &AlphaCharacter::setupAlphaCharacter, {rt::Value(), rt::Value()})
      .method("updateLetterOffset", &AlphaCharacter::updateLetterOffset)
      .staticProperty("allLetters", &AlphaCharacter::get_allLetters, nullptr)
      .staticMethod("isTypeAlphabet", [](const std::string& c) { return AlphaCharacter::isTypeAlphabet(c); })
      .constructor<>();
}
