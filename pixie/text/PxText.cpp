/*
 * Draws a text field into a bitmap that the sprite code then shows like any other graphic. Setters
 * change the field or _defaultFormat and set _regen; the drawing waits until regenGraphic is
 * reached through draw, a size query or calcFrame. It sizes the bitmap, draws the border copies
 * and puts the text on top. _defaultFormat holds the style of the whole text, _formatRanges the
 * exceptions to it, and _formatAdjusted is the scratch format for both passes. _matrix carries the
 * drawing position from one border copy to the next and on to the text.
 */
#include "pixie/text/PxText.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/atlas/PxAtlas.h"
#include "pixie/graphics/atlas/PxNode.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/system/PxAssets.h"
#include "pixie/util/PxDestroyUtil.h"
#include "prism/text/Font.h"
#include "prism/text/TextFieldAutoSize.h"
#include "prism/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/text/Utf8.h"

namespace pixie {

PxText::PxText(double x, double y, double fieldWidth, std::optional<std::string> txt, int32_t size, bool embeddedFont)
    : PxSprite(x, y) {
  // An empty field measures 0 high, so it holds one space while the text is empty.
  std::string shown;
  // textField is still null here, so set_text only stores the string; `text` stays empty while the
  // field gets the space.
  if (!txt || txt->empty()) {
    set_text("");
    shown = " ";
  } else {
    set_text(*txt);
    shown = *txt;
  }
  textField = rt::make<prism::TextField>();
  textField->selectable = false;
  textField->set_multiline(true);
  textField->set_wordWrap(true);
  _defaultFormat = rt::make<prism::TextFormat>();
  _defaultFormat->size = double(size);
  _defaultFormat->color = 0xFFFFFFu;
  // Needs both the field and _defaultFormat, which set_font uses without a check.
  set_font(PxAssets::FONT_DEFAULT);
  _formatAdjusted = rt::make<prism::TextFormat>();
  textField->set_defaultTextFormat(_defaultFormat);
  textField->set_text(shown);
  set_fieldWidth(fieldWidth);
  // Comes after set_font, which turns embedFonts on whatever the caller asked for.
  textField->embedFonts = embeddedFont;
  textField->sharpness = 100;
  textField->set_height(10);
  allowCollisions = 0;
  moves = false;
  // The setters above have set _regen, so this forces the first frame.
  drawFrame();
  // Taken with get and given back with put in destroy.
  shadowOffset = PxPoint::get(1, 1);
}

// ---- Properties -------------------------------------------------------------

const std::string& PxText::set_text(const std::string& value) {
  text = value;
  // Only a true result from assignText asks for a redraw. `text` takes the value in either case,
  // also while there is no field.
  if (textField && textField->assignText(value)) _regen = true;
  // A text a script's code set is what the script keeps in the game.
  if (rt::ScriptAccount::running()) rt::ScriptAccount::made(*this, heldBytes());
  return text;
}

// Counts the string's capacity rather than its length, and 0 for each part that is not there. When
// set_text calls this the redraw is still to come, so the bitmap counted is the one of the
// previous drawing.
size_t PxText::heldBytes() const {
  size_t bytes = text.capacity() + (textField ? textField->heldBytes() : 0);
  if (graphic && graphic->bitmap) bytes += graphic->bitmap->heldBytes();
  if (_borderPixels) bytes += _borderPixels->heldBytes();
  return bytes;
}

// Gives the format to the field both as its default and for the text it holds now. A change made
// directly to _defaultFormat needs this call too, or no redraw is asked for.
void PxText::updateDefaultFormat() {
  textField->set_defaultTextFormat(_defaultFormat);
  textField->setTextFormat(_defaultFormat);
  _regen = true;
}

// An unset size, or no format after destroy, reads as 0; decimals are cut off.
int32_t PxText::get_size() const { return _defaultFormat ? int32_t(_defaultFormat->size.value_or(0)) : 0; }

int32_t PxText::set_size(int32_t value) {
  _defaultFormat->size = double(value);
  updateDefaultFormat();
  return value;
}

std::string PxText::set_font(std::optional<std::string> font) {
  textField->embedFonts = true;
  std::string name = PxAssets::FONT_DEFAULT;
  // No font given means the default one. The name of a font asset is replaced by the name stored
  // in that font; a string that is no font asset is used as it stands.
  if (font) {
    name = *font;
    if (prism::Assets::exists(*font, "FONT"))
      if (rt::Ref<prism::Font> f = prism::Assets::getFont(*font)) name = f->fontName;
  }
  _defaultFormat->font = name;
  updateDefaultFormat();
  // Holds the name finally used, which need not be the string passed in.
  _font = name;
  return _font;
}

std::string PxText::get_systemFont() const { return _defaultFormat ? _defaultFormat->font.value_or("") : ""; }

std::string PxText::set_systemFont(const std::string& font) {
  // The opposite of set_font: embedded fonts go off, the name is taken without an asset lookup,
  // and _font keeps its earlier value.
  textField->embedFonts = false;
  _defaultFormat->font = font;
  updateDefaultFormat();
  return font;
}

bool PxText::get_embedded() const { return textField && textField->embedFonts; }

namespace {
// `field` points at one of the format's optional flags, so bold, italic and underline share this
// code. An unset flag differs from false, so the first set_bold(false) still writes and redraws;
// repeating it does nothing.
bool setStyle(PxText& t, std::optional<bool> prism::TextFormat::*field, bool value) {
  if ((*t._defaultFormat).*field != value) {
    (*t._defaultFormat).*field = value;
    t.updateDefaultFormat();
  }
  return value;
}
}  // namespace

bool PxText::get_bold() const { return _defaultFormat && _defaultFormat->bold.value_or(false); }
bool PxText::set_bold(bool value) { return setStyle(*this, &prism::TextFormat::bold, value); }
bool PxText::get_italic() const { return _defaultFormat && _defaultFormat->italic.value_or(false); }
bool PxText::set_italic(bool value) { return setStyle(*this, &prism::TextFormat::italic, value); }
bool PxText::get_underline() const { return _defaultFormat && _defaultFormat->underline.value_or(false); }
bool PxText::set_underline(bool value) { return setStyle(*this, &prism::TextFormat::underline, value); }

std::string PxText::get_alignment() const {
  return PxTextAlign::fromPrism(_defaultFormat ? _defaultFormat->align : std::nullopt);
}

std::string PxText::set_alignment(const std::string& value) {
  _defaultFormat->align = PxTextAlign::toPrism(value);
  updateDefaultFormat();
  return value;
}

int32_t PxText::set_color(int32_t value) {
  // The format's colour has no alpha, so 0xFFFF0000 is compared and stored as 0xFF0000. If only
  // the alpha byte differs from the current colour, nothing changes and the earlier `color` is
  // returned.
  uint32_t rgb = uint32_t(value) & 0xFFFFFFu;
  if (_defaultFormat && _defaultFormat->color != rgb) {
    _defaultFormat->color = rgb;
    color = value;
    updateDefaultFormat();
  }
  return color;
}

bool PxText::get_wordWrap() const { return textField && textField->get_wordWrap(); }

bool PxText::set_wordWrap(bool value) {
  if (textField->get_wordWrap() != value) {
    textField->set_wordWrap(value);
    _regen = true;
  }
  return value;
}

bool PxText::get_autoSize() const {
  return textField && textField->get_autoSize() != prism::TextFieldAutoSize::NONE;
}

bool PxText::set_autoSize(bool value) {
  if (textField) {
    textField->set_autoSize(value ? prism::TextFieldAutoSize::LEFT : prism::TextFieldAutoSize::NONE);
    _regen = true;
  }
  return value;
}

double PxText::get_fieldWidth() { return textField ? textField->get_width() : 0; }

double PxText::set_fieldWidth(double value) {
  if (!textField) return value;
  // Zero or less lets the field grow with its text: no wrapping, automatic size and automatic
  // height. A positive width turns wrapping on but leaves _autoHeight alone, so the height can
  // still follow the wrapped lines.
  if (value <= 0) {
    set_wordWrap(false);
    set_autoSize(true);
    _autoHeight = true;
  } else {
    set_autoSize(false);
    set_wordWrap(true);
    textField->set_width(value);
  }
  _regen = true;
  return value;
}

double PxText::get_fieldHeight() { return textField ? textField->get_height() : 0; }

double PxText::set_fieldHeight(double value) {
  if (!textField) return value;
  // Zero or less hands the height back to the text, which regenGraphic measures; a positive value
  // stays fixed until the next call.
  if (value <= 0) {
    _autoHeight = true;
  } else {
    _autoHeight = false;
    textField->set_height(value);
  }
  _regen = true;
  return value;
}

PxTextBorderStyle PxText::set_borderStyle(PxTextBorderStyle style) {
  if (style != borderStyle) _regen = true;
  return borderStyle = style;
}

int32_t PxText::set_borderColor(int32_t value) {
  // Without a border its colour cannot be seen, so no redraw is needed; choosing a style later
  // sets _regen itself.
  if (value != borderColor && borderStyle != PxTextBorderStyle::NONE) _regen = true;
  // True for any alpha byte below 255: 0x80FF0000 gives about 0.5. A colour written as 0xFF0000
  // has alpha 0, so its border is fully transparent.
  _hasBorderAlpha = ((uint32_t(value) >> 24) & 0xFF) / 255.0 < 1;
  return borderColor = value;
}

double PxText::set_borderSize(double value) {
  if (value != borderSize && borderStyle != PxTextBorderStyle::NONE) _regen = true;
  return borderSize = value;
}

double PxText::set_borderQuality(double value) {
  // Quality scales the number of border copies. Even 0 leaves one, because applyBorderStyle never
  // goes below one.
  value = std::clamp(value, 0.0, 1.0);
  if (value != borderQuality && borderStyle != PxTextBorderStyle::NONE) _regen = true;
  return borderQuality = value;
}

// ---- Whole-format operations ---------------------------------------------------

PxText* PxText::setFormat(std::optional<std::string> font, int32_t size, int32_t colorValue,
                          std::optional<std::string> alignment, std::optional<PxTextBorderStyle> style,
                          int32_t borderColorValue, bool embeddedFont) {
  // A null font means the default font when embedded, but keeps the current font when not.
  if (embeddedFont) {
    set_font(font);
  } else if (font) {
    set_systemFont(*font);
  }
  set_size(size);
  set_color(colorValue);
  if (alignment) set_alignment(*alignment);
  // A call without a style removes the border, and the two calls further down reset its size and
  // quality to 1.
  set_borderStyle(style.value_or(PxTextBorderStyle::NONE));
  set_borderColor(borderColorValue);
  set_borderSize(1);
  set_borderQuality(1);
  updateDefaultFormat();
  return this;
}

PxText* PxText::setBorderStyle(PxTextBorderStyle style, int32_t colorValue, double size, double quality) {
  set_borderStyle(style);
  set_borderColor(colorValue);
  set_borderSize(size);
  set_borderQuality(quality);
  return this;
}

// Builds a separate object, so the caller can change it without touching the format the field
// uses.
rt::Ref<prism::TextFormat> PxText::dtfCopy() const {
  rt::Ref<prism::TextFormat> d = textField->get_defaultTextFormat();
  auto out = rt::make<prism::TextFormat>();
  out->font = d->font;
  out->size = d->size;
  out->color = d->color;
  out->bold = d->bold;
  out->italic = d->italic;
  out->underline = d->underline;
  out->url = d->url;
  out->target = d->target;
  out->align = d->align;
  return out;
}

// Unset members are copied as unset, so no earlier style stays behind in them. Without withAlign,
// `to` keeps its own alignment.
void PxText::copyTextFormat(const prism::TextFormat* from, prism::TextFormat* to, bool withAlign) {
  if (!from || !to) return;
  to->font = from->font;
  to->bold = from->bold;
  to->italic = from->italic;
  to->underline = from->underline;
  to->size = from->size;
  to->color = from->color;
  to->leading = from->leading;
  if (withAlign) to->align = from->align;
}

// ---- Format ranges and markup -------------------------------------------------------

void PxText::sortFormatRanges() {
  // An entry a script put in the list that is no range sorts first, as start 0.
  auto startOf = [](const rt::Value& v) {
    const PxTextFormatRange* r = v.objectAs<PxTextFormatRange>();
    return r ? r->start() : 0;
  };
  auto& items = _formatRanges.array()->items;
  // The sort is stable, so ranges with the same start keep the order they were added in.
  // applyFormats sets them in list order, and the one added last wins.
  std::stable_sort(items.begin(), items.end(),
                   [&](const rt::Value& l, const rt::Value& r) { return startOf(l) < startOf(r); });
}

PxText* PxText::addFormat(rt::Ref<PxTextFormat> format, int32_t start, int32_t end) {
  _formatRanges.push_back(rt::make<PxTextFormatRange>(std::move(format), start, end));
  // applyFormats stops at the first range past the text, which works only on a list ordered by
  // start.
  sortFormatRanges();
  _regen = true;
  return this;
}

PxText* PxText::removeFormat(rt::Ref<PxTextFormat> format, std::optional<int32_t> start, std::optional<int32_t> end) {
  // Backwards: a piece split off by a cut inside a range sorts after that
  // range, so the walk never reaches it.
  for (size_t i = _formatRanges.size(); i-- > 0;) {
    if (i >= _formatRanges.size()) continue;
    rt::Ref<PxTextFormatRange> r = _formatRanges[i];
    if (!r || r->format != format) continue;
    // A cut needs both limits; with one missing the whole range is removed.
    if (!start || !end) {
      _formatRanges.removeAt(i);
      continue;
    }
    int32_t s = *start, e = *end, rs = r->start(), re = r->end();
    // `end` is exclusive: a cut from 5 to 8 leaves alone a range that ends at 5 and one that
    // starts at 8.
    if (s >= re || e <= rs) continue;
    // The cut lies inside the range, which splits: 0 to 10 cut by 3 to 6 becomes 0 to 3 and 7 to
    // 10.
    if (s > rs && e < re) {
      // The character at `end` keeps no format of this range.
      addFormat(r->format, e + 1, re);
      r->setEnd(s);
    } else if (s <= rs && e < re) {
      // The cut covers the head: 4 to 10 cut by 2 to 6 leaves 6 to 10.
      r->setStart(e);
    } else if (s > rs && e >= re) {
      // The cut covers the tail: 0 to 10 cut by 6 to 12 leaves 0 to 6.
      r->setEnd(s);
    } else {
      const int32_t at = _formatRanges.indexOf(r);
      if (at >= 0) _formatRanges.removeAt(size_t(at));
    }
  }
  _regen = true;
  return this;
}

PxText* PxText::clearFormats() {
  _formatRanges.clear();
  // Emptying the list does not restyle the field; setting the default format over the whole text
  // does.
  updateDefaultFormat();
  return this;
}

void PxText::applyFormats(prism::TextFormat* scratch, bool useBorderColor) {
  if (!scratch) return;  // by name, a script may give none
  copyTextFormat(_defaultFormat.get(), scratch, false);
  scratch->color = useBorderColor ? (uint32_t(borderColor) & 0xFFFFFFu) : _defaultFormat->color;
  // A handle to the same object as `scratch`, so what is written to `scratch` in the loop is what
  // the field receives.
  rt::Ref<prism::TextFormat> held(scratch);
  // The whole text gets the default style first and the ranges are laid over it. Where two ranges
  // overlap, the later one in the list shows.
  textField->setTextFormat(held);
  int32_t length = textField->get_length();
  for (const rt::Ref<PxTextFormatRange>& r : _formatRanges) {
    if (!r || !r->format || !r->format->format) continue;
    int32_t s = r->start();
    // The last character has index length - 1. The list is ordered by start, so no later range can
    // begin inside the text either.
    if (s > length - 1) break;
    copyTextFormat(r->format->format.get(), scratch, false);
    // In the border pass a range takes its format's border colour, so a border can change colour
    // along the text.
    scratch->color = useBorderColor ? std::optional<uint32_t>(uint32_t(r->format->borderColor) & 0xFFFFFFu)
                                    : r->format->format->color;
    try {
      textField->setTextFormat(held, s, std::min(r->end(), length));
    } catch (const prism::RangeError&) {
      // A range the field cannot take (see addFormat callers) draws nothing.
    }
  }
}

PxText* PxText::applyMarkup(const std::string& input, const std::vector<rt::Ref<PxTextFormatMarkerPair>>& rules) {
  // With no rules nothing happens at all; `input` does not become the text.
  if (rules.empty()) return this;
  // Positions are counted in code points, not bytes: an é is two bytes in UTF-8 but takes one
  // place here.
  auto toU32 = [](const std::string& s) {
    std::u32string out;
    for (size_t p = 0; p < s.size();) out.push_back(rt::utf8::decode(s, p));
    return out;
  };
  // Everything is worked out before the text or its formats change: a
  // script's markup of tens of thousands of markers takes longer than its
  // time lasts, and the text then stays as it was.
  std::u32string chars = toU32(input);
  // One index describes one marked stretch in all four lists. An opening marker adds to three of
  // them and its closing marker to `ends`.
  std::vector<int32_t> starts, ends, markerLengths;
  // Plain pointers are enough, as `rules` holds the pairs for the whole call.
  std::vector<PxTextFormatMarkerPair*> ruleOf;
  for (const auto& rule : rules) {
    if (!rule || !rule->marker || !rule->format || rule->marker->empty()) continue;
    std::u32string marker = toU32(*rule->marker);
    if (chars.find(marker) == std::u32string::npos) continue;
    bool open = false;
    for (size_t p = 0; p < chars.size(); ++p) {
      if (chars.compare(p, marker.size(), marker) != 0) continue;
      // The same marker opens and closes a stretch by turns.
      if (open) {
        ends.push_back(int32_t(p));
        open = false;
      } else {
        starts.push_back(int32_t(p));
        ruleOf.push_back(rule.get());
        markerLengths.push_back(int32_t(marker.size()));
        open = true;
      }
    }
    // An opening marker without a partner gets -1, which keeps `ends` as long as `starts`.
    if (open) ends.push_back(-1);
  }
  // Every marker goes, rule by rule, also those of rules without a format:
  // one pass a rule, left to right, as a plain replacement does.
  for (const auto& rule : rules) {
    if (!rule || !rule->marker || rule->marker->empty()) continue;
    std::u32string marker = toU32(*rule->marker);
    std::u32string kept;
    kept.reserve(chars.size());
    for (size_t at = 0; at < chars.size();) {
      if (chars.compare(at, marker.size(), marker) == 0) {
        at += marker.size();
      } else {
        kept.push_back(chars[at++]);
      }
    }
    chars.swap(kept);
  }
  // Moves positions left by `l` for a removed marker at `d`. A position equal to `d` stays,
  // because the text after the marker moves into that place. `d` is passed by value since the
  // loops change the very element it was read from.
  auto shiftAbove = [&](int32_t d, int32_t l) {
    for (auto& s : starts)
      if (s > d) s -= l;
    for (auto& e : ends)
      if (e > d) e -= l;
  };
  // For "a *b* c" with marker "*", start is 2 and end is 4. Removing the first star makes the end
  // 3; the second, now at 3, moves neither. The range 2 to 3 is the "b" in "a b c".
  for (size_t i = 0; i < starts.size(); ++i) {
    // Every range walks both lists twice, so the work grows with the square of their number:
    // 10,000 ranges mean 20,000 passes over 20,000 positions.
    if (rt::ScriptAccount::runningOutOfTime())
      throw rt::Exception("PxText.applyMarkup: stopped at range " + std::to_string(i) + " of " +
                          std::to_string(starts.size()) + ": the script ran out of time");
    shiftAbove(starts[i], markerLengths[i]);
    shiftAbove(ends[i], markerLengths[i]);
  }
  std::string plain;
  for (char32_t c : chars) rt::utf8::append(plain, c);
  // The old ranges count places in the old text, so they go before the new text is set.
  clearFormats();
  set_text(plain);
  // Added in the order found and sorted once: what a sort after each add gives.
  for (size_t i = 0; i < starts.size(); ++i)
    _formatRanges.push_back(rt::make<PxTextFormatRange>(ruleOf[i]->format, starts[i], ends[i]));
  sortFormatRanges();
  _regen = true;
  return this;
}

// ---- Rasterising ---------------------------------------------------------------------

void PxText::drawTextFieldTo(prism::BitmapData* target) {
  if (!target) return;
  // Taken back after the drawing, so _matrix again holds the position the callers step from.
  _matrix->translate(-1, -1);
  // The field rasterises itself on the CPU; its pixels are drawn like any bitmap.
  if (prism::BitmapData* pixels = textField->rendered())
    target->draw(rt::Ref<rt::Object>(pixels), _matrix.get(), nullptr, std::nullopt, nullptr, false);
  _matrix->translate(1, 1);
}

// A translucent border is drawn opaque on its own bitmap and faded once in regenGraphic. Drawn
// translucent straight onto the graphic, overlapping copies would add up to darker patches.
prism::BitmapData* PxText::borderTarget() const {
  return _hasBorderAlpha ? _borderPixels.get() : (graphic ? graphic->bitmap.get() : nullptr);
}

void PxText::copyTextWithOffset(double x, double y) {
  // The move stays in _matrix, so each offset counts from the previous copy and not from the
  // start.
  _matrix->translate(x, y);
  drawTextFieldTo(borderTarget());
}

void PxText::applyBorderStyle() {
  if (borderStyle == PxTextBorderStyle::NONE) return;
  // Size 3 at quality 1 gives three copies 1 pixel apart; at quality 0.5 it gives one copy 3
  // pixels away.
  const int32_t iterations = std::max(1, rt::number::truncate(borderSize * borderQuality));
  const double delta = borderSize / iterations;
  // A border of no size a number gives (a script's) is none: the text shows.
  if (!std::isfinite(delta)) return;
  applyFormats(_formatAdjusted.get(), true);
  // A copy further out than the field and the bitmap together lands wholly
  // outside the bitmap: a border of millions of pixels (a script's) draws
  // the copies that show and not millions more.
  int32_t shown = iterations;
  const prism::BitmapData* field = textField->rendered();
  const prism::BitmapData* target = borderTarget();
  if (field && target && delta != 0) {
    const double reach =
        double(field->get_width()) + field->get_height() + target->get_width() + target->get_height() + 2;
    // With field and bitmap both 100 x 20, reach is 242, so at a delta of 1 at most 243 copies are
    // drawn. A delta of 0 is kept out above, as it would divide by zero.
    shown = int32_t(std::min(double(iterations), std::ceil(reach / std::abs(delta)) + 1));
  }
  switch (borderStyle) {
    case PxTextBorderStyle::NONE:
      return;
    case PxTextBorderStyle::SHADOW:
      for (int32_t k = 0; k < shown; ++k) copyTextWithOffset(delta, delta);
      // The copies left out still lead to where the text itself is drawn.
      if (shown < iterations) _matrix->translate((iterations - shown) * delta, (iterations - shown) * delta);
      // The copies have moved the position by borderSize both ways. A shadowOffset of 1, 1 takes
      // back exactly that: at size 2 the copies lie at 1, 1 and 2, 2 and the text at 0, 0. Another
      // offset moves the text.
      _matrix->translate(-shadowOffset->x * borderSize, -shadowOffset->y * borderSize);
      return;
    case PxTextBorderStyle::OUTLINE:
      // Each ring ends where it began.
      for (int32_t k = 1; k <= shown; ++k) {
        double d = k * delta;
        // Relative steps that visit the eight neighbours at distance d, from the top left
        // clockwise to the left middle. The move by d afterwards returns to the centre.
        const double steps[8][2] = {{-d, -d}, {d, 0}, {d, 0}, {0, d}, {0, d}, {-d, 0}, {-d, 0}, {0, -d}};
        for (const auto& s : steps) copyTextWithOffset(s[0], s[1]);
        _matrix->translate(d, 0);
      }
      return;
    case PxTextBorderStyle::OUTLINE_FAST:
      for (int32_t k = 1; k <= shown; ++k) {
        double d = k * delta;
        // Only the four corners, half the copies of OUTLINE. The last is the bottom left, so d
        // right and d up leads back to the centre.
        const double steps[4][2] = {{-d, -d}, {2 * d, 0}, {0, 2 * d}, {-2 * d, 0}};
        for (const auto& s : steps) copyTextWithOffset(s[0], s[1]);
        _matrix->translate(d, -d);
      }
      return;
  }
}

void PxText::regenGraphic() {
  // Callers may come here as often as they like: without a pending change this is one test.
  if (!textField || !_regen) return;
  int32_t oldWidth = graphic ? graphic->width : 0;
  int32_t oldHeight = graphic ? graphic->height : VERTICAL_GUTTER;
  double textHeight = textField->get_textHeight();
  // A bitmap needs at least one pixel each way.
  int32_t newWidth = std::max(1, prism::BitmapData::sideFor(textField->get_width()));
  int32_t newHeight = _autoHeight ? prism::BitmapData::sideFor(textHeight + VERTICAL_GUTTER)
                                  : prism::BitmapData::sideFor(textField->get_height());
  // A text that measures 0 keeps the previous bitmap height, or VERTICAL_GUTTER when there is no
  // bitmap yet.
  if (textHeight == 0) newHeight = oldHeight;
  newHeight = std::max(1, newHeight);
  if (textField->scriptMade()) rt::ScriptAccount::holdToCap(newWidth, newHeight);

  if (!graphic || !graphic->bitmap || newWidth != oldWidth || newHeight != oldHeight) {
    // A unique key gives each text its own entry in the cache; under a shared key one text would
    // draw over another's bitmap.
    makeGraphic(newWidth, newHeight, 0, false, PxGraphicCache::getUniqueKey(std::string("text")));
    if (_hasBorderAlpha && graphic) _borderPixels = graphic->bitmap->clone();
    if (_autoHeight) textField->set_height(newHeight);
    _flashRect->setTo(0, 0, newWidth, newHeight);
  } else {
    graphic->bitmap->fillRect(_flashRect.get(), 0);
    if (_hasBorderAlpha) {
      // The border colour can have become translucent since the bitmap was made, so the border
      // bitmap may still be missing.
      if (_borderPixels)
        _borderPixels->fillRect(_flashRect.get(), 0);
      else
        _borderPixels = rt::make<prism::BitmapData>(frameWidth, frameHeight, true, 0);
    }
  }
  if (graphic && graphic->bitmap) {
    // Alignment is set here for both passes; applyFormats copies without it and so leaves it in
    // place.
    copyTextFormat(_defaultFormat.get(), _formatAdjusted.get(), true);
    // The last drawing may have left the position elsewhere, so each one starts from the same
    // place.
    _matrix->identity();
    applyBorderStyle();
    if (_hasBorderAlpha && _borderPixels) {
      if (!_borderColorTransform) _borderColorTransform = rt::make<prism::ColorTransform>();
      // Fades all border copies in one go: alpha byte 0x80 gives 128 / 255, about 0.5. The result
      // is drawn before the text, which then lies on top.
      _borderColorTransform->alphaMultiplier = ((uint32_t(borderColor) >> 24) & 0xFF) / 255.0;
      _borderPixels->colorTransform(_flashRect.get(), _borderColorTransform.get());
      graphic->bitmap->draw(rt::Ref<rt::Object>(_borderPixels.get()));
    }
    // The border pass left the field in border colours; this puts the text's own colours back
    // before it is drawn.
    applyFormats(_formatAdjusted.get(), false);
    drawTextFieldTo(graphic->bitmap.get());
  }
  // Cleared before set_frame, so a call that leads back here returns at once and does not draw
  // again.
  _regen = false;
  set_frame(frame);
}

// ---- Sprite operations ---------------------------------------------------------------------

void PxText::draw() {
  regenGraphic();
  PxSprite::draw();
}

double PxText::get_width() {
  // A pending change can still alter the bitmap's size, so the redraw comes before the base class
  // answers.
  regenGraphic();
  return PxSprite::get_width();
}

double PxText::get_height() {
  regenGraphic();
  return PxSprite::get_height();
}

void PxText::updateHitbox() {
  regenGraphic();
  PxSprite::updateHitbox();
}

rt::Ref<PxRect> PxText::getScreenBounds(PxRect* newRect, PxCamera* camera) {
  regenGraphic();
  return PxSprite::getScreenBounds(newRect, camera);
}

void PxText::drawFrame(bool force) {
  _regen = _regen || force;
  // A pending redraw counts as force, even when the caller did not ask for it.
  PxSprite::drawFrame(_regen);
}

void PxText::calcFrame(bool runOnCpp) {
  if (!textField) return;
  // When tiles are rendered, frame pixels are worked out only on request; _regen stays set for the
  // next call that needs them.
  if (PxG::renderTile && !runOnCpp) return;
  regenGraphic();
  PxSprite::calcFrame(runOnCpp);
}

void PxText::updateColorTransform() {
  if (!colorTransform) colorTransform = rt::make<prism::ColorTransform>();
  // Only alpha is handled here. The text's colour is already in the bitmap through its format, and
  // tinting again would apply it twice.
  if (alpha != 1) {
    colorTransform->alphaMultiplier = alpha;
    useColorTransform = true;
  } else {
    colorTransform->alphaMultiplier = 1;
    useColorTransform = false;
  }
  dirty = true;
}

rt::Ref<PxGraphic> PxText::set_graphic(rt::Ref<PxGraphic> value) {
  // The handle keeps the old graphic alive past the base setter. It then leaves the cache if
  // nothing uses it; otherwise every change of size would leave one more bitmap there.
  rt::Ref<PxGraphic> old = graphic;
  PxSprite::set_graphic(value);
  if (old && old != graphic) PxGraphicCache::removeIfNoUse(old);
  return graphic;
}

rt::Ref<PxFramesCollection> PxText::set_frames(rt::Ref<PxFramesCollection> value) {
  PxSprite::set_frames(value);
  // Frames given from outside are kept: with _regen clear, the next draw does not replace them
  // until a setter asks for a redraw.
  _regen = false;
  return frames;
}

bool PxText::stampOnAtlas(PxAtlas* atlas) {
  if (!atlas) return false;
  // The atlas is given the bitmap itself, so pending changes must be drawn first. If the atlas
  // returns no node, the text goes on with its own bitmap.
  regenGraphic();
  if (!graphic || !graphic->bitmap) return false;
  rt::Ref<PxNode> node = atlas->addNode(rt::Value(graphic->bitmap), graphic->key);
  if (!node) return false;
  set_frames(node->getImageFrame());
  return true;
}

void PxText::destroy() {
  // Goes first: with no field, regenGraphic and calcFrame return at once if the base class's
  // destroy or a late caller reaches them.
  textField = nullptr;
  _font.clear();
  _defaultFormat = nullptr;
  _formatAdjusted = nullptr;
  if (shadowOffset) shadowOffset->put();
  shadowOffset = nullptr;
  PxSprite::destroy();
}

}  // namespace pixie

using pixie::PxText;

RT_REFLECT(PxText, "pixie.text.PxText") {
  using pixie::PxTextBorderStyle;
  // Static, because staticField is handed a pointer to it and not its value.
  static const int32_t gutter = PxText::VERTICAL_GUTTER;
  c.staticField("VERTICAL_GUTTER", &gutter)
      .property("text", &PxText::text, nullptr, &PxText::set_text)
      .property("size", &PxText::get_size, &PxText::set_size)
      .property("font", &PxText::get_font, &PxText::set_font)
      .property("systemFont", &PxText::get_systemFont, &PxText::set_systemFont)
      .readonly("embedded", &PxText::get_embedded)
      .property("bold", &PxText::get_bold, &PxText::set_bold)
      .property("italic", &PxText::get_italic, &PxText::set_italic)
      .property("underline", &PxText::get_underline, &PxText::set_underline)
      .property("alignment", &PxText::get_alignment, &PxText::set_alignment)
      .property("wordWrap", &PxText::get_wordWrap, &PxText::set_wordWrap)
      .property("autoSize", &PxText::get_autoSize, &PxText::set_autoSize)
      .property("fieldWidth", &PxText::get_fieldWidth, &PxText::set_fieldWidth)
      .property("fieldHeight", &PxText::get_fieldHeight, &PxText::set_fieldHeight)
      .property("borderStyle", &PxText::borderStyle, nullptr, &PxText::set_borderStyle)
      .property("borderColor", &PxText::borderColor, nullptr, &PxText::set_borderColor)
      .property("borderSize", &PxText::borderSize, nullptr, &PxText::set_borderSize)
      .property("borderQuality", &PxText::borderQuality, nullptr, &PxText::set_borderQuality)
      .field("shadowOffset", &PxText::shadowOffset)
      .field("textField", &PxText::textField)
      .field("_defaultFormat", &PxText::_defaultFormat)
      .field("_formatAdjusted", &PxText::_formatAdjusted)
      .field("_formatRanges", &PxText::_formatRanges)
      .field("_font", &PxText::_font)
      .field("_regen", &PxText::_regen)
      .field("_autoHeight", &PxText::_autoHeight)
      .field("_hasBorderAlpha", &PxText::_hasBorderAlpha)
      .field("_borderPixels", &PxText::_borderPixels)
      .field("_borderColorTransform", &PxText::_borderColorTransform)
      .method("setFormat", &PxText::setFormat,
              {rt::Value(), rt::Value(8), rt::Value(int32_t(0xFFFFFFFF)), rt::Value(), rt::Value(), rt::Value(0),
               rt::Value(true)})
      .method("setBorderStyle", &PxText::setBorderStyle, {rt::Value(0), rt::Value(1.0), rt::Value(1.0)})
      .method("addFormat", &PxText::addFormat, {rt::Value(-1), rt::Value(-1)})
      .method("removeFormat", &PxText::removeFormat)
      .method("clearFormats", &PxText::clearFormats)
      .method("applyMarkup", &PxText::applyMarkup)
      .method("applyFormats", &PxText::applyFormats, {rt::Value(false)})
      .staticMethod("copyTextFormat", &PxText::copyTextFormat, {rt::Value(true)})
      .method("stampOnAtlas", &PxText::stampOnAtlas)
      .method("dtfCopy", &PxText::dtfCopy)
      .method("regenGraphic", &PxText::regenGraphic)
      .method("updateDefaultFormat", &PxText::updateDefaultFormat)
      .constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(0.0), rt::Value(), rt::Value(8), rt::Value(true)});
  // The size, font, colour and alignment setters and the redraw read it without a check.
  rt::refuseNullWrites<rt::Ref<prism::TextFormat>>(c.info(), {"_defaultFormat"});
}
