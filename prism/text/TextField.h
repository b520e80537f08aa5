// TextField: a display object that shows formatted text, drawn with FreeType.
//
// The text is held as code points, each with its format (a TextFormat with
// every field set). Layout and pixels are computed when first needed after a
// change: lines break at line feeds and, with `wordWrap`, at spaces (a word
// wider than the field breaks between characters). A 2-pixel gutter lies
// around the text; `textWidth`/`textHeight` leave it out. With `autoSize`
// other than "none" the height follows the text, and the width too when
// not wrapping (the field grows from its left, centre or right).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prism/display/BitmapData.h"
#include "prism/display/DisplayObject.h"
#include "prism/text/TextFormat.h"
#include "prism/text/TextLineMetrics.h"
#include "runtime/Exception.h"

namespace prism {

// What text operations throw for an index outside the text.
class PX_PRISM_API RangeError : public rt::Exception {
 public:
  explicit RangeError(std::string message) : rt::Exception(std::move(message)) {}
};

class PX_PRISM_API TextField : public InteractiveObject {
  RT_CLASS(TextField, InteractiveObject)

 public:
  TextField();
  // Whether it was made while a script's code ran (rt::ScriptAccount).
  bool scriptMade() const noexcept { return scriptMade_; }

  std::string get_text() const;
  std::string set_text(std::string text);
  // The same without the copy back; true when the characters differ from
  // those the field had.
  bool assignText(const std::string& text);
  int32_t get_length() const { return int32_t(chars_.size()); }
  void appendText(const std::string& text);

  // A copy; setting it affects text set afterwards, not what is there.
  rt::Ref<TextFormat> get_defaultTextFormat() const { return defaultFormat_.clone(); }
  rt::Ref<TextFormat> set_defaultTextFormat(rt::Ref<TextFormat> f);
  // begin -1: from 0, and then end -1: to the end; begin >= 0 with end -1:
  // one character; an empty stretch changes nothing; any other index outside
  // 0 <= begin < end <= length throws RangeError.
  void setTextFormat(rt::Ref<TextFormat> format, int32_t beginIndex = -1, int32_t endIndex = -1);
  // The fields shared by every character of the stretch (same index rules, clamped).
  rt::Ref<TextFormat> getTextFormat(int32_t beginIndex = -1, int32_t endIndex = -1);

  double get_width();
  double set_width(double w);
  double get_height();
  double set_height(double h);
  double get_textWidth();
  double get_textHeight();
  int32_t get_numLines();
  rt::Ref<TextLineMetrics> getLineMetrics(int32_t lineIndex);
  std::string getLineText(int32_t lineIndex);

  std::string get_autoSize() const { return autoSize_; }
  std::string set_autoSize(std::string mode);
  bool get_wordWrap() const { return wordWrap_; }
  bool set_wordWrap(bool v);
  bool get_multiline() const { return multiline_; }
  bool set_multiline(bool v);
  uint32_t get_textColor() const { return defaultFormat_.color.value_or(0); }
  uint32_t set_textColor(uint32_t c);
  bool get_border() const { return border_; }
  bool set_border(bool v);
  uint32_t get_borderColor() const { return borderColor_; }
  uint32_t set_borderColor(uint32_t c);
  bool get_background() const { return background_; }
  bool set_background(bool v);
  uint32_t get_backgroundColor() const { return backgroundColor_; }
  uint32_t set_backgroundColor(uint32_t c);

  bool embedFonts = false;
  bool selectable = true;
  std::string type = "dynamic";
  std::string antiAliasType = "normal";
  std::string gridFitType = "pixel";
  double sharpness = 0, thickness = 0;
  int32_t maxChars = 0;

  // The field drawn into pixels at its own size (null when 0 wide or high).
  BitmapData* rendered();
  // The memory its text, its layout (laid out or not yet) and its picture take.
  size_t heldBytes() const noexcept;

  bool contentBounds(Rectangle& out) const override;
  bool hitTestLocal(double lx, double ly, bool shapeFlag) const override;
  void renderContent(OpenGLRenderer& r, const RenderState& s) override;

 private:
  struct Placed {
    double x;  // pen position inside the line
    uint32_t cp;
    uint32_t format;
    int32_t face;
    bool synthBold, synthItalic;
  };
  struct Line {
    int32_t start, end;  // characters [start, end), line feed excluded
    double x, y, width, ascent, descent, leading;
    std::vector<Placed> glyphs;
    bool wrapped;  // ended by wrapping, not by a line break or the end of the text
  };

  // The face a format draws with, resolved once per format.
  struct FormatFace {
    int32_t face = 0;
    bool fileBold = false, fileItalic = false, known = false;
  };
  const FormatFace& faceOf(uint32_t format);

  uint32_t formatIndex(const TextFormat& f);
  const TextFormat& formatAt(int32_t i) const;
  void changed() { layoutDirty_ = rasterDirty_ = true; }
  void layout();
  void layoutParagraph(int32_t start, int32_t end, bool first);
  static void justify(Line& l, double room);
  void raster();
  void normalizeRange(int32_t& b, int32_t& e, bool strict) const;

  std::u32string chars_;
  std::u32string spareChars_;  // the text before the last, for its storage
  std::vector<uint32_t> charFormat_;
  std::vector<rt::Ref<TextFormat>> formats_;  // complete formats, each distinct
  std::vector<FormatFace> formatFaces_;       // by index into formats_, filled on use
  std::vector<int64_t> remap_;                // setTextFormat's scratch, kept for its storage
  TextFormat mergeScratch_;                   // setTextFormat's merged format, kept for its strings' storage
  uint32_t facesVersion_ = 0;                 // Font::resolveVersion() they were resolved at
  std::vector<std::vector<Placed>> spareGlyphs_;  // glyph lists of the last layout, for their storage
  TextFormat defaultFormat_;

  double width_ = 100, height_ = 100;
  std::string autoSize_ = "none";
  bool wordWrap_ = false, multiline_ = false;
  bool border_ = false, background_ = false;
  uint32_t borderColor_ = 0, backgroundColor_ = 0xFFFFFF;

  bool layoutDirty_ = true, rasterDirty_ = true;
  // Made for a script's code: its picture is held to the size of bitmap a
  // script may have made, as it is drawn after the script's call has ended.
  bool scriptMade_ = false;
  std::vector<Line> lines_;
  double textWidth_ = 0, textHeight_ = 0;
  rt::Ref<BitmapData> bitmap_;
};

}  // namespace prism
