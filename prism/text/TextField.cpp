/*
 * Keeps styled text, breaks it into lines and paints them into a bitmap that the renderer draws.
 * Each character holds an index into a list of distinct formats, and faces are cached under the
 * same index. Work is done on demand: layout() and raster() return early while their dirty flags
 * are clear, a new layout makes the picture dirty, and raster() runs layout() first. Getters that
 * depend on the layout call it too, because auto sizing can change the field's own width, height
 * and x.
 */
#include "prism/text/TextField.h"

#include <algorithm>
#include <cmath>

#include "prism/display/OpenGLRenderer.h"
#include "prism/text/Font.h"
#include "prism/text/TextEngine.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace prism {

namespace {

// Blank margin in pixels between the text and each edge of the field, so an auto-sized field is 4
// pixels larger than its text each way.
constexpr double kGutter = 2;

// Into `out`, whose storage is kept: a field whose text changes every frame
// decodes into the room the last text left.
void decodeUtf8(const std::string& s, std::u32string& out) {
  out.clear();
  // No text has more code points than bytes, so this is room enough for the whole loop.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    size_t n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // A sequence cut off by the end of the string becomes a single replacement character.
    if (i + n > s.size()) { out.push_back(0xFFFD); break; }
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) { ok = false; break; }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh: C3 41
    // gives a replacement character and then "A".
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += n;
  }
}

std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  decodeUtf8(s, out);
  return out;
}

// Appends the shortest form for the value: 0xE9 becomes the two bytes C3 A9.
void encodeUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) out += char(cp);
  else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
  else if (cp < 0x10000) { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
  else { out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
}

std::string encodeRange(const std::u32string& s, size_t b, size_t e) {
  std::string out;
  for (size_t i = b; i < e && i < s.size(); ++i) encodeUtf8(out, s[i]);
  return out;
}

bool isBreak(uint32_t cp) { return cp == '\n' || cp == '\r'; }

// Characters that steer text rather than show: control codes (the tab and the
// line breaks have their own rules), byte order marks, joiners, direction
// marks and variation selectors. A font has no picture for them and would
// draw its box for a missing glyph; they take no room and draw nothing.
bool isInvisible(uint32_t cp) {
  if (cp == '\t' || isBreak(cp)) return false;
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2069) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF ||
         (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// Blends a colour with coverage over a non-premultiplied ARGB pixel.
void blend(uint32_t& dst, uint32_t rgb, double a) {
  // Leaving here also keeps oa above zero for the division below. Half coverage of 200 over an
  // opaque 100 gives oa = 1 and a channel of 150.
  if (a <= 0) return;
  double da = ((dst >> 24) & 0xFF) / 255.0;
  double oa = a + da * (1 - a);
  auto ch = [&](int sh) {
    double s = (rgb >> sh) & 0xFF, d = (dst >> sh) & 0xFF;
    return uint32_t(std::lround((s * a + d * da * (1 - a)) / oa)) & 0xFF;
  };
  dst = (uint32_t(std::lround(oa * 255)) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

}  // namespace

TextField::TextField() : scriptMade_(rt::ScriptAccount::running() != nullptr) {
  defaultFormat_.font = "_sans";
  defaultFormat_.size = 12;
  defaultFormat_.color = 0;
  defaultFormat_.bold = false;
  defaultFormat_.italic = false;
  defaultFormat_.underline = false;
  defaultFormat_.kerning = false;
  defaultFormat_.url = "";
  defaultFormat_.target = "";
  defaultFormat_.align = "left";
  defaultFormat_.leftMargin = 0;
  defaultFormat_.rightMargin = 0;
  defaultFormat_.indent = 0;
  defaultFormat_.blockIndent = 0;
  defaultFormat_.leading = 0;
  defaultFormat_.letterSpacing = 0;
  // Slot 0 stands for the default format, which assignText relies on when it gives every character
  // index 0.
  formats_.push_back(defaultFormat_.clone());
}

// Finds an equal format or appends a private copy. Equal formats thus share one index, and
// comparing indices is enough to tell whether a character's format changed.
uint32_t TextField::formatIndex(const TextFormat& f) {
  for (size_t i = 0; i < formats_.size(); ++i)
    if (*formats_[i] == f) return uint32_t(i);
  formats_.push_back(f.clone());
  return uint32_t(formats_.size() - 1);
}

// An index outside the text gives the default format, so callers may ask about an empty text
// without a check of their own.
const TextFormat& TextField::formatAt(int32_t i) const {
  if (i >= 0 && size_t(i) < charFormat_.size()) return *formats_[charFormat_[size_t(i)]];
  return defaultFormat_;
}

std::string TextField::get_text() const { return encodeRange(chars_, 0, chars_.size()); }

std::string TextField::set_text(std::string text) {
  assignText(text);
  return text;
}

bool TextField::assignText(const std::string& text) {
  // Decoding goes to the spare buffer, which is compared before the swap. The old text's storage
  // then becomes the spare for the next assignment.
  decodeUtf8(text, spareChars_);
  const bool differs = spareChars_ != chars_;
  chars_.swap(spareChars_);
  // Every character takes the default format again. The formats made so far
  // stay (each is a private copy that never changes), so that the same
  // formats applied to a new text are found rather than made; only a field
  // that has gathered many starts its list again.
  constexpr size_t kKeptFormats = 16;
  // Slot 0 must equal the current default because all characters are pointed at it below. The face
  // cache is indexed like formats_, so both are cleared together.
  if (formats_.empty() || !(*formats_[0] == defaultFormat_) || formats_.size() > kKeptFormats) {
    formats_.clear();
    formats_.push_back(defaultFormat_.clone());
    formatFaces_.clear();
  }
  charFormat_.assign(chars_.size(), 0);
  changed();
  return differs;
}

void TextField::appendText(const std::string& text) {
  std::u32string more = decodeUtf8(text);
  // New text continues the format of the last character. For an empty field the default is looked
  // up rather than taken as slot 0, which may still hold an earlier default.
  uint32_t f = charFormat_.empty() ? formatIndex(defaultFormat_) : charFormat_.back();
  chars_ += more;
  charFormat_.resize(chars_.size(), f);
  changed();
}

rt::Ref<TextFormat> TextField::set_defaultTextFormat(rt::Ref<TextFormat> f) {
  // Characters already in the field keep their formats; the changed default reaches them when the
  // text is next assigned.
  if (f) defaultFormat_.merge(*f);
  changed();
  return f;
}

// Resolves -1 as "not given". For a text of 10 characters, (-1, -1) becomes 0 to 10, (3, -1)
// becomes 3 to 4 and (-1, 5) becomes 0 to 5, the end being exclusive. Strict callers get other
// values unclamped so that they can reject them.
void TextField::normalizeRange(int32_t& b, int32_t& e, bool strict) const {
  int32_t len = get_length();
  if (b == -1) {
    b = 0;
    if (e == -1) e = len;
  } else if (b >= 0 && e == -1) {
    e = b + 1;
  }
  if (!strict) {
    b = std::clamp(b, 0, len);
    e = std::clamp(e, b, len);
  }
}

void TextField::setTextFormat(rt::Ref<TextFormat> format, int32_t b, int32_t e) {
  normalizeRange(b, e, true);
  // This comes before the bounds check, so formatting the whole of an empty text, 0 to 0, does
  // nothing instead of throwing.
  if (b == e) return;  // an empty stretch
  if (b < 0 || b >= e || e > get_length()) throw RangeError("The supplied index is out of bounds.");
  if (!format) return;
  // Characters sharing a format change together: one merge per distinct format.
  std::vector<int64_t>& remap = remap_;
  // Maps an old format index to its merged one, with -1 for not merged yet. The 64-bit entries
  // keep -1 apart from every 32-bit index.
  remap.assign(formats_.size(), -1);
  bool differs = false;
  for (int32_t i = b; i < e; ++i) {
    uint32_t& fi = charFormat_[size_t(i)];
    if (remap[fi] < 0) {
      // Merged in a scratch format whose strings keep their room: a field
      // drawn anew every frame finds its formats without copying one.
      TextFormat& merged = mergeScratch_;
      merged = *formats_[fi];
      merged.merge(*format);
      remap[fi] = formatIndex(merged);
      if (remap.size() < formats_.size()) remap.resize(formats_.size(), -1);
    }
    if (fi != uint32_t(remap[fi])) {
      fi = uint32_t(remap[fi]);
      differs = true;
    }
  }
  // The same formats again leave the layout and the picture as they are.
  if (differs) changed();
}

rt::Ref<TextFormat> TextField::getTextFormat(int32_t b, int32_t e) {
  normalizeRange(b, e, false);
  if (b >= e) return defaultFormat_.clone();
  // Starts from the first character's format and clears each field that differs in a later one.
  // Sizes 12, 12 and 14 leave the size unset, while a font shared by all three stays. A cleared
  // field never gets a value back.
  TextFormat common = formatAt(b);
  for (int32_t i = b + 1; i < e; ++i) {
    const TextFormat& f = formatAt(i);
    auto keep = [](auto& mine, const auto& theirs) {
      if (mine != theirs) mine.reset();
    };
    keep(common.font, f.font); keep(common.size, f.size); keep(common.color, f.color);
    keep(common.bold, f.bold); keep(common.italic, f.italic); keep(common.underline, f.underline);
    keep(common.kerning, f.kerning); keep(common.url, f.url); keep(common.target, f.target);
    keep(common.align, f.align); keep(common.leftMargin, f.leftMargin); keep(common.rightMargin, f.rightMargin);
    keep(common.indent, f.indent); keep(common.blockIndent, f.blockIndent); keep(common.leading, f.leading);
    keep(common.letterSpacing, f.letterSpacing);
  }
  return common.clone();
}

// ---- layout ----

void TextField::layout() {
  if (!layoutDirty_) return;
  layoutDirty_ = false;
  rasterDirty_ = true;
  // The glyph buffers of the old lines are kept for newLine to reuse.
  for (Line& l : lines_) spareGlyphs_.push_back(std::move(l.glyphs));
  lines_.clear();
  int32_t n = get_length();
  int32_t start = 0;
  bool first = true;
  // The loop includes n so that the end of the text closes the last paragraph. An empty text
  // therefore yields one empty line, and "a" followed by a line break yields two lines.
  for (int32_t i = 0; i <= n; ++i) {
    if (i == n || isBreak(chars_[size_t(i)])) {
      layoutParagraph(start, i, first);
      first = false;
      // "\r\n" is one break.
      if (i < n && chars_[size_t(i)] == '\r' && i + 1 < n && chars_[size_t(i) + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  textWidth_ = 0;
  textHeight_ = 0;
  for (size_t k = 0; k < lines_.size(); ++k) {
    textWidth_ = std::max(textWidth_, lines_[k].width);
    // Leading counts between lines only: two lines of 13 pixels with a leading of 2 make 28.
    textHeight_ += lines_[k].ascent + lines_[k].descent + (k + 1 < lines_.size() ? lines_[k].leading : 0);
  }
  // The one line of an empty text has a height of its own, but the text is reported as having no
  // size.
  if (n == 0) textWidth_ = textHeight_ = 0;
  // Auto size: the field follows the text.
  if (autoSize_ != "none") {
    // With word wrap the width is an input to the line breaking, so only the height follows the
    // text.
    if (!wordWrap_) {
      const TextFormat& f0 = formatAt(0);
      double w = textWidth_ + 2 * kGutter + f0.leftMargin.value_or(0) + f0.rightMargin.value_or(0);
      // x takes up the change in width before width_ is overwritten. Shrinking from 100 to 60
      // moves x by 20 when centred and by 40 when right-aligned.
      if (autoSize_ == "center") x += (width_ - w) / 2;
      else if (autoSize_ == "right") x += width_ - w;
      width_ = w;
    }
    height_ = textHeight_ + 2 * kGutter;
  }
  // Horizontal placement by alignment, and vertical stacking.
  double y = kGutter;
  for (Line& l : lines_) {
    // An empty line takes its alignment and margins from the character before it. This pass runs
    // after auto sizing because the right edge depends on the final width.
    const TextFormat& f = formatAt(l.start < l.end ? l.start : std::max(0, l.start - 1));
    double left = kGutter + f.leftMargin.value_or(0) + f.blockIndent.value_or(0);
    double right = width_ - kGutter - f.rightMargin.value_or(0);
    const std::string& a = f.align.value_or("left");
    double indent = l.x;  // the first line's indent was stored here
    // A line of 40 between the edges 2 and 98 starts at 30. The lower bound of 0 keeps a line that
    // is too wide from starting left of its margin.
    if (a == "center") l.x = left + indent + std::max(0.0, (right - left - indent - l.width) / 2);
    else if (a == "right" || a == "end") l.x = std::max(left, right - l.width);
    else l.x = left + indent;
    // Justified: a wrapped line spreads its spare room over the spaces between its words; the
    // last line of a paragraph stays as laid out.
    if (a == "justify" && l.wrapped) justify(l, right - l.x);
    l.y = y;
    y += l.ascent + l.descent + l.leading;
  }
}

void TextField::justify(Line& l, double room) {
  // One past the last glyph that is not a blank, so that trailing spaces get no share of the spare
  // room.
  size_t lastInk = l.glyphs.size();
  while (lastInk > 0 && (l.glyphs[lastInk - 1].cp == ' ' || l.glyphs[lastInk - 1].cp == '\t')) --lastInk;
  int gaps = 0;
  // A run of spaces counts as one gap, found at the first glyph after it.
  for (size_t k = 1; k < lastInk; ++k)
    if (l.glyphs[k - 1].cp == ' ' && l.glyphs[k].cp != ' ') ++gaps;
  double extra = room - l.width;
  if (gaps == 0 || extra <= 0) return;
  // With room for 100, a width of 88 and 3 gaps, the step is 4: the words after the gaps move by
  // 4, 8 and 12. Trailing blanks move with the last word.
  double step = extra / gaps;
  int seen = 0;
  for (size_t k = 1; k < l.glyphs.size(); ++k) {
    if (k < lastInk && l.glyphs[k - 1].cp == ' ' && l.glyphs[k].cp != ' ') ++seen;
    l.glyphs[k].x += seen * step;
  }
  l.width = room;
}

// Caches the face for each format index until Font's resolve version changes. The reference points
// into a vector that a later call may resize, so callers copy what they need before asking again.
const TextField::FormatFace& TextField::faceOf(uint32_t format) {
  if (facesVersion_ != Font::resolveVersion()) {
    formatFaces_.clear();
    facesVersion_ = Font::resolveVersion();
  }
  if (format >= formatFaces_.size()) formatFaces_.resize(size_t(format) + 1);
  FormatFace& ff = formatFaces_[format];
  if (!ff.known) {
    const TextFormat& f = *formats_[format];
    const std::string path = Font::resolve(f.font.value_or("_sans"), f.bold.value_or(false),
                                           f.italic.value_or(false), &ff.fileBold, &ff.fileItalic);
    ff.face = TextEngine::get().face(path);
    ff.known = true;
  }
  return ff;
}

// Fills lines from left to right and starts a new one when a character no longer fits. Every
// character from start to end gets exactly one Placed entry, even if invisible, so entry k of a
// line is character line.start + k; the wrapping code depends on this. Glyph positions are
// relative to the line.
void TextField::layoutParagraph(int32_t start, int32_t end, bool) {
  auto newLine = [&](int32_t s) {
    Line l{};
    l.start = l.end = s;
    if (!spareGlyphs_.empty()) {
      l.glyphs = std::move(spareGlyphs_.back());
      spareGlyphs_.pop_back();
      l.glyphs.clear();
    }
    return l;
  };
  const TextFormat& pf = formatAt(start < end ? start : std::max(0, start - 1));
  double avail = width_ - 2 * kGutter - pf.leftMargin.value_or(0) - pf.rightMargin.value_or(0) -
                 pf.blockIndent.value_or(0);
  // When the margins leave no room, the paragraph stays on one line; wrapping would put every
  // character on a line of its own.
  bool wrap = wordWrap_ && avail > 0;

  Line line = newLine(start);
  line.x = pf.indent.value_or(0);  // the first line of a paragraph is indented
  double pen = 0;
  int32_t lastSpace = -1;  // index into line.glyphs after the last space
  uint32_t prevIndex = 0;
  int32_t prevFace = -1;
  auto finish = [&](Line& l) {
    // Width without trailing spaces; heights from the formats used.
    double w = 0;
    // The width is the furthest right edge of a visible glyph. Spaces between words count through
    // the positions of the glyphs after them.
    for (const Placed& g : l.glyphs)
      if (g.cp != ' ' && g.cp != '\t' && !isInvisible(g.cp)) {
        const TextFormat& f = *formats_[g.format];
        w = std::max(w, g.x + TextEngine::get().glyph(g.face, f.size.value_or(12), g.cp, g.synthBold, g.synthItalic).advance);
      }
    l.width = w;
    auto measureWith = [&](const TextFormat& f, int32_t face) {
      FaceMetrics m = TextEngine::get().metrics(face, f.size.value_or(12));
      l.ascent = std::max(l.ascent, m.ascent);
      l.descent = std::max(l.descent, m.descent);
      l.leading = std::max(l.leading, f.leading.value_or(0));
    };
    auto measure = [&](uint32_t format) { measureWith(*formats_[format], faceOf(format).face); };
    // An empty line still needs a height. In "a", two line breaks and "b", the middle line starts
    // at 2 and takes the format of character 1, the first break.
    if (l.glyphs.empty()) {
      const int32_t at = l.start < end ? l.start : std::max(0, l.start - 1);
      if (at >= 0 && size_t(at) < charFormat_.size()) {
        measure(charFormat_[size_t(at)]);
      } else {
        // No character to take the format of: the default format.
        const TextFormat& f = defaultFormat_;
        const std::string path = Font::resolve(f.font.value_or("_sans"), f.bold.value_or(false), f.italic.value_or(false));
        measureWith(f, TextEngine::get().face(path));
      }
    }
    // Formats come in runs, so each run is measured once. The start value matches no format index.
    uint32_t last = UINT32_MAX;
    for (const Placed& g : l.glyphs)
      if (g.format != last) {
        measure(g.format);
        last = g.format;
      }
    lines_.push_back(std::move(l));
  };

  for (int32_t i = start; i < end; ++i) {
    uint32_t cp = chars_[size_t(i)];
    if (isInvisible(cp)) {
      // Kept in its place (the line's characters stay in step with the text), without width.
      const FormatFace& ff = faceOf(charFormat_[size_t(i)]);
      line.glyphs.push_back(Placed{pen, cp, charFormat_[size_t(i)], ff.face, false, false});
      continue;
    }
    const TextFormat& f = formatAt(i);
    bool bold = f.bold.value_or(false), italic = f.italic.value_or(false);
    const FormatFace& ff = faceOf(charFormat_[size_t(i)]);
    const bool fileBold = ff.fileBold, fileItalic = ff.fileItalic;
    const int32_t face = ff.face;
    double size = f.size.value_or(12);
    const GlyphImage& gi = TextEngine::get().glyph(face, size, cp == '\t' ? ' ' : cp, bold && !fileBold, italic && !fileItalic);
    // Glyph indices mean something only within their own face, so a pair across two faces is not
    // kerned. The first character of a paragraph has no previous face and gets none either.
    double kern = f.kerning.value_or(false) && face == prevFace ? TextEngine::get().kerning(face, size, prevIndex, gi.index) : 0;
    // A tab is measured as a space and takes four times its advance: 3 pixels become 12. It moves
    // the pen by that fixed amount, not to a tab stop.
    double adv = (cp == '\t' ? gi.advance * 4 : gi.advance) + f.letterSpacing.value_or(0);
    const uint32_t glyphIndex = gi.index;  // `finish` below may measure other glyphs
    double indentNow = line.x;
    // A space never starts a new line; it may hang over the edge, since finish leaves trailing
    // spaces out of the width. A line must hold at least one glyph before it breaks, so a
    // character wider than the field is still placed.
    if (wrap && !line.glyphs.empty() && cp != ' ' && pen + kern + adv > avail - indentNow) {
      // Break at the last space, else before this character.
      Line next = newLine(i);
      if (lastSpace > 0) {
        std::vector<Placed> rest(line.glyphs.begin() + lastSpace, line.glyphs.end());
        line.glyphs.resize(size_t(lastSpace));
        // Glyphs after the break place move to the new line and are shifted to start at 0. With 50
        // pixels of room and 10-pixel characters, "aaa bbb" breaks at the second "b": the first
        // one moves from 40 to 0 and the pen from 50 to 10. With nothing to carry over, the shift
        // is the pen itself, which returns to 0.
        double shift = rest.empty() ? pen : rest.front().x;
        next.start = line.start + lastSpace;
        for (Placed& p : rest) p.x -= shift;
        pen -= shift;
        next.glyphs = std::move(rest);
      } else {
        pen = 0;
      }
      line.end = next.start;
      // Marks the line as one that justify may stretch. The paragraph's last line, finished after
      // the loop, is not marked.
      line.wrapped = true;
      finish(line);
      line = std::move(next);
      line.x = 0;
      lastSpace = -1;
      kern = 0;
    }
    pen += kern;
    line.glyphs.push_back(Placed{pen, cp, charFormat_[size_t(i)], face, bold && !fileBold, italic && !fileItalic});
    pen += adv;
    // A line may break after these characters, so a hyphen stays at the end of its line.
    if (cp == ' ' || cp == '\t' || cp == '-') lastSpace = int32_t(line.glyphs.size());
    prevIndex = glyphIndex;
    prevFace = face;
  }
  // The end leaves out the line break itself, so getLineText does not return it.
  line.end = end;
  finish(line);
}

// ---- geometry ----

double TextField::get_width() {
  layout();
  return width_ * std::abs(scaleX);
}

double TextField::set_width(double w) {
  // width_ is kept unscaled: setting 200 at a scale of 2 stores 100. A scale of 0 is treated as 1
  // to avoid dividing by zero, and negative widths become 0.
  width_ = std::max(0.0, w / (scaleX == 0 ? 1 : std::abs(scaleX)));
  changed();
  return w;
}

double TextField::get_height() {
  layout();
  return height_ * std::abs(scaleY);
}

double TextField::set_height(double h) {
  height_ = std::max(0.0, h / (scaleY == 0 ? 1 : std::abs(scaleY)));
  changed();
  return h;
}

double TextField::get_textWidth() {
  layout();
  return textWidth_;
}

double TextField::get_textHeight() {
  layout();
  return textHeight_;
}

int32_t TextField::get_numLines() {
  layout();
  return int32_t(lines_.size());
}

rt::Ref<TextLineMetrics> TextField::getLineMetrics(int32_t i) {
  layout();
  if (i < 0 || size_t(i) >= lines_.size()) throw RangeError("The supplied index is out of bounds.");
  const Line& l = lines_[size_t(i)];
  // The height includes the leading even for the last line, whereas textHeight_ leaves that one
  // out.
  return rt::make<TextLineMetrics>(l.x, l.width, l.ascent + l.descent + l.leading, l.ascent, l.descent, l.leading);
}

std::string TextField::getLineText(int32_t i) {
  layout();
  if (i < 0 || size_t(i) >= lines_.size()) throw RangeError("The supplied index is out of bounds.");
  // A wrapped line keeps the space it was broken after, so joining its text with the next line's
  // loses nothing.
  return encodeRange(chars_, size_t(lines_[size_t(i)].start), size_t(lines_[size_t(i)].end));
}

std::string TextField::set_autoSize(std::string mode) {
  // An unknown mode is stored, and returned, as "none".
  if (mode != "left" && mode != "center" && mode != "right") mode = "none";
  autoSize_ = mode;
  changed();
  return autoSize_;
}

bool TextField::set_wordWrap(bool v) {
  if (v != wordWrap_) changed();
  return wordWrap_ = v;
}

bool TextField::set_multiline(bool v) {
  if (v != multiline_) changed();
  return multiline_ = v;
}

uint32_t TextField::set_textColor(uint32_t c) {
  auto f = rt::make<TextFormat>();
  f->color = c & 0xFFFFFF;
  defaultFormat_.color = c & 0xFFFFFF;
  // The new format has only its colour set, and the default range covers the whole text. The
  // default format is changed as well, so that text assigned later has the same colour.
  if (!chars_.empty()) setTextFormat(f);
  changed();
  return c;
}

// Border and background change the picture but not the line breaks, so these four setters ask for
// a repaint without a new layout.
bool TextField::set_border(bool v) { rasterDirty_ = true; return border_ = v; }
uint32_t TextField::set_borderColor(uint32_t c) { rasterDirty_ = true; return borderColor_ = c & 0xFFFFFF; }
bool TextField::set_background(bool v) { rasterDirty_ = true; return background_ = v; }
uint32_t TextField::set_backgroundColor(uint32_t c) { rasterDirty_ = true; return backgroundColor_ = c & 0xFFFFFF; }

bool TextField::contentBounds(Rectangle& out) const {
  // The bounds may depend on auto sizing, so even this const call has to bring the layout up to
  // date.
  const_cast<TextField*>(this)->layout();
  if (width_ <= 0 || height_ <= 0) return false;
  out.setTo(0, 0, width_, height_);
  return true;
}

bool TextField::hitTestLocal(double lx, double ly, bool) const {
  // The whole box counts as hit, including places without ink. The right and bottom edges are
  // exclusive.
  return lx >= 0 && ly >= 0 && lx < width_ && ly < height_;
}

// ---- pixels ----

void TextField::raster() {
  // Layout has to come first, since it can set the dirty flag tested on the next line.
  layout();
  if (!rasterDirty_ && bitmap_) return;
  rasterDirty_ = false;
  // A field larger than a bitmap may be (a text of thousands of lines) shows
  // the part a bitmap holds: the picture is as large as the bitmap made, and
  // every row and column written lies inside it.
  int32_t w = BitmapData::sideFor(width_), h = BitmapData::sideFor(height_);
  if (scriptMade_) rt::ScriptAccount::holdToCap(w, h);
  if (w <= 0 || h <= 0) {
    bitmap_ = nullptr;
    return;
  }
  // The bitmap is kept while its size stays the same, so a text change alone does not replace it.
  if (!bitmap_ || bitmap_->get_width() != w || bitmap_->get_height() != h)
    bitmap_ = rt::make<BitmapData>(w, h, true, 0);
  std::vector<uint32_t>& px = bitmap_->pixels();
  std::fill(px.begin(), px.end(), background_ ? (0xFF000000u | backgroundColor_) : 0u);
  auto put = [&](int32_t x, int32_t y, uint32_t rgb, double a) {
    // Glyphs, underlines and the border are all drawn through put, so whatever reaches past the
    // picture is cut off here.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    blend(px[size_t(y) * size_t(w) + size_t(x)], rgb, a);
  };
  TextEngine& te = TextEngine::get();
  for (const Line& l : lines_) {
    // A line well below the picture has nothing in it to draw.
    if (l.y > h + l.ascent + l.descent) continue;
    // The baseline is rounded once per line, so all its glyphs rest on the same pixel row.
    double baseline = std::round(l.y + l.ascent);
    for (const Placed& g : l.glyphs) {
      if (isInvisible(g.cp)) continue;
      const TextFormat& f = *formats_[g.format];
      double size = f.size.value_or(12);
      // Size, code point and synthetic styles match those used by layout, so the glyph drawn is
      // the one that was measured.
      const GlyphImage& gi = te.glyph(g.face, size, g.cp == '\t' ? ' ' : g.cp, g.synthBold, g.synthItalic);
      uint32_t rgb = f.color.value_or(0) & 0xFFFFFF;
      // With the line at 2, the glyph at 10.6 and a left offset of 1, the first column is 13 + 1 =
      // 14. Vertically, a baseline of 15 and a top of 9 give row 6.
      int32_t ox = int32_t(std::round(l.x + g.x)) + gi.left;
      int32_t oy = int32_t(baseline) - gi.top;
      for (int32_t yy = 0; yy < gi.height; ++yy)
        for (int32_t xx = 0; xx < gi.width; ++xx) {
          uint8_t c = gi.coverage[size_t(yy) * size_t(gi.width) + size_t(xx)];
          if (c) put(ox + xx, oy + yy, rgb, c / 255.0);
        }
      if (f.underline.value_or(false) && g.cp != '\n') {
        FaceMetrics m = te.metrics(g.face, size);
        // The underline starts at least one pixel below the baseline, whatever the font says.
        int32_t uy = int32_t(baseline + std::max(1.0, std::round(m.underlinePosition)));
        int32_t thick = int32_t(std::max(1.0, std::round(m.underlineThickness)));
        // Both ends are rounded as positions, not as a width: 10.4 to 15.6 fills columns 10 to 15.
        int32_t x0 = int32_t(std::round(l.x + g.x)), x1 = int32_t(std::round(l.x + g.x + gi.advance + f.letterSpacing.value_or(0)));
        for (int32_t t = 0; t < thick; ++t)
          for (int32_t xx = x0; xx < x1; ++xx) put(xx, uy + t, rgb, 1.0);
      }
    }
  }
  if (border_) {
    // The border is painted last and opaque, so it covers glyphs that reach the edge, and painting
    // the corners twice changes nothing.
    for (int32_t xx = 0; xx < w; ++xx) {
      put(xx, 0, borderColor_, 1.0);
      put(xx, h - 1, borderColor_, 1.0);
    }
    for (int32_t yy = 0; yy < h; ++yy) {
      put(0, yy, borderColor_, 1.0);
      put(w - 1, yy, borderColor_, 1.0);
    }
  }
  bitmap_->markCpuChanged();
}

size_t TextField::heldBytes() const noexcept {
  // Capacities are counted rather than sizes, because the buffers keep their room between texts.
  // Glyph coverage is left out, as it belongs to the shared TextEngine.
  size_t bytes = (chars_.capacity() + spareChars_.capacity()) * sizeof(char32_t) + charFormat_.capacity() * sizeof(uint32_t);
  // Every character is placed once laid out; a text not laid out yet will be.
  bytes += chars_.size() * sizeof(Placed) + lines_.capacity() * sizeof(Line);
  return bytes + (bitmap_ ? bitmap_->heldBytes() : 0);
}

// Null when the picture has no width or height. The field keeps its own reference, and a later
// call may replace the bitmap if the size changes.
BitmapData* TextField::rendered() {
  raster();
  return bitmap_.get();
}

void TextField::renderContent(OpenGLRenderer& r, const RenderState& s) {
  // An unchanged field skips both layout and painting here and costs only the draw call.
  raster();
  if (bitmap_) r.drawBitmap(*bitmap_, s, false);
}

}  // namespace prism

using prism::TextField;
using prism::TextLineMetrics;

// The constructor arguments follow the order getLineMetrics passes them in: x, width, height,
// ascent, descent, leading.
RT_REFLECT(TextLineMetrics, "prism.text.TextLineMetrics") {
  c.field("x", &TextLineMetrics::x)
      .field("width", &TextLineMetrics::width)
      .field("height", &TextLineMetrics::height)
      .field("ascent", &TextLineMetrics::ascent)
      .field("descent", &TextLineMetrics::descent)
      .field("leading", &TextLineMetrics::leading)
      .constructor<double, double, double, double, double, double>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(0.0), rt::Value(0.0), rt::Value(0.0), rt::Value(0.0)});
}

// The -1 defaults are the "not given" values normalizeRange resolves, so a script that passes only
// a format changes the whole text. Entries bound as properties go through the setters above, while
// plain fields are bound to the members themselves.
RT_REFLECT(TextField, "prism.text.TextField") {
  c.property("text", &TextField::get_text, &TextField::set_text)
      .readonly("length", &TextField::get_length)
      .method("appendText", &TextField::appendText)
      .property("defaultTextFormat", &TextField::get_defaultTextFormat, &TextField::set_defaultTextFormat)
      .method("setTextFormat", &TextField::setTextFormat, {rt::Value(-1), rt::Value(-1)})
      .method("getTextFormat", &TextField::getTextFormat, {rt::Value(-1), rt::Value(-1)})
      .property("width", &TextField::get_width, &TextField::set_width)
      .property("height", &TextField::get_height, &TextField::set_height)
      .readonly("textWidth", &TextField::get_textWidth)
      .readonly("textHeight", &TextField::get_textHeight)
      .readonly("numLines", &TextField::get_numLines)
      .method("getLineMetrics", &TextField::getLineMetrics)
      .method("getLineText", &TextField::getLineText)
      .property("autoSize", &TextField::get_autoSize, &TextField::set_autoSize)
      .property("wordWrap", &TextField::get_wordWrap, &TextField::set_wordWrap)
      .property("multiline", &TextField::get_multiline, &TextField::set_multiline)
      .property("textColor", &TextField::get_textColor, &TextField::set_textColor)
      .property("border", &TextField::get_border, &TextField::set_border)
      .property("borderColor", &TextField::get_borderColor, &TextField::set_borderColor)
      .property("background", &TextField::get_background, &TextField::set_background)
      .property("backgroundColor", &TextField::get_backgroundColor, &TextField::set_backgroundColor)
      .field("embedFonts", &TextField::embedFonts)
      .field("selectable", &TextField::selectable)
      .field("type", &TextField::type)
      .field("antiAliasType", &TextField::antiAliasType)
      .field("gridFitType", &TextField::gridFitType)
      .field("sharpness", &TextField::sharpness)
      .field("thickness", &TextField::thickness)
      .field("maxChars", &TextField::maxChars)
      .constructor<>();
}
