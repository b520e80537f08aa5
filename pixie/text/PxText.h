// PxText: a sprite that shows text.
//
// It keeps an off-screen text field and a default text format that every text
// property writes to, and turns the field into pixels only when something
// changed (`_regen`) and the sprite is about to be used: drawn, measured or
// stamped. The pixels go into a graphic of its own under a unique cache key,
// with an optional shadow or outline in a border colour and with the format
// ranges on top. From then on it is drawn, scaled, rotated and faded like any
// sprite; of the sprite's colour transform only alpha is used, the glyph
// colour lives in the format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxSprite.h"
#include "pixie/text/PxTextAlign.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/text/PxTextFormat.h"
#include "pixie/text/PxTextFormatMarkerPair.h"
#include "pixie/text/PxTextFormatRange.h"
#include "runtime/LiveList.h"
#include "prism/display/BitmapData.h"
#include "prism/geom/ColorTransform.h"
#include "prism/text/TextField.h"
#include "prism/text/TextFormat.h"

namespace pixie {

class PxAtlas;

class PX_PIXIE_API PxText : public PxSprite {
  RT_CLASS(PxText, PxSprite)

 public:
  // Pixels added to the measured text height when the height follows the text.
  static constexpr int32_t VERTICAL_GUTTER = 4;

  explicit PxText(double x = 0, double y = 0, double fieldWidth = 0,
                  std::optional<std::string> text = std::nullopt, int32_t size = 8, bool embeddedFont = true);

  std::string text;
  PxTextBorderStyle borderStyle = PxTextBorderStyle::NONE;
  int32_t borderColor = 0;
  double borderSize = 1;
  double borderQuality = 1;
  PxPoint shadowOffset;
  rt::Ref<prism::TextField> textField;

  rt::Ref<prism::TextFormat> _defaultFormat;
  rt::Ref<prism::TextFormat> _formatAdjusted;
  // By name the list itself.
  rt::LiveList<rt::Ref<PxTextFormatRange>> _formatRanges;
  std::string _font;
  bool _regen = true;
  bool _autoHeight = true;
  bool _hasBorderAlpha = false;
  rt::Ref<prism::BitmapData> _borderPixels;
  rt::Ref<prism::ColorTransform> _borderColorTransform;

  // Added virtual operations.
  virtual PxText* applyMarkup(const std::string& input, const std::vector<rt::Ref<PxTextFormatMarkerPair>>& rules);
  virtual const std::string& set_text(const std::string& value);
  // The memory its text, the text's layout and its pictures take.
  size_t heldBytes() const;
  virtual int32_t set_size(int32_t value);

  PxText* setFormat(std::optional<std::string> font = std::nullopt, int32_t size = 8,
                    int32_t color = int32_t(0xFFFFFFFF), std::optional<std::string> alignment = std::nullopt,
                    std::optional<PxTextBorderStyle> borderStyle = std::nullopt, int32_t borderColor = 0,
                    bool embeddedFont = true);
  PxText* setBorderStyle(PxTextBorderStyle style, int32_t color = 0, double size = 1, double quality = 1);
  PxText* addFormat(rt::Ref<PxTextFormat> format, int32_t start = -1, int32_t end = -1);
  PxText* removeFormat(rt::Ref<PxTextFormat> format, std::optional<int32_t> start = std::nullopt,
                       std::optional<int32_t> end = std::nullopt);
  PxText* clearFormats();
  bool stampOnAtlas(PxAtlas* atlas);
  rt::Ref<prism::TextFormat> dtfCopy() const;

  // Drawing helpers, reachable by name.
  void applyFormats(prism::TextFormat* formatAdjusted, bool useBorderColor = false);
  static void copyTextFormat(const prism::TextFormat* from, prism::TextFormat* to, bool withAlign = true);
  void regenGraphic();
  void updateDefaultFormat();

  // Properties.
  int32_t get_size() const;
  std::string get_font() const { return _font; }
  std::string set_font(std::optional<std::string> font);
  std::string get_systemFont() const;
  std::string set_systemFont(const std::string& font);
  bool get_embedded() const;
  bool get_bold() const;
  bool set_bold(bool value);
  bool get_italic() const;
  bool set_italic(bool value);
  bool get_underline() const;
  bool set_underline(bool value);
  std::string get_alignment() const;
  std::string set_alignment(const std::string& value);
  bool get_wordWrap() const;
  bool set_wordWrap(bool value);
  bool get_autoSize() const;
  bool set_autoSize(bool value);
  double get_fieldWidth();
  double set_fieldWidth(double value);
  double get_fieldHeight();
  double set_fieldHeight(double value);
  PxTextBorderStyle set_borderStyle(PxTextBorderStyle style);
  int32_t set_borderColor(int32_t color);
  double set_borderSize(double value);
  double set_borderQuality(double value);

  // Sprite operations replaced.
  void destroy() override;
  void draw() override;
  double get_width() override;
  double get_height() override;
  void updateHitbox() override;
  void drawFrame(bool force = false) override;
  void updateColorTransform() override;
  void calcFrame(bool runOnCpp = false) override;
  rt::Ref<PxRect> getScreenBounds(PxRect* newRect = nullptr, PxCamera* camera = nullptr) override;
  int32_t set_color(int32_t color) override;
  rt::Ref<PxGraphic> set_graphic(rt::Ref<PxGraphic> value) override;
  rt::Ref<PxFramesCollection> set_frames(rt::Ref<PxFramesCollection> frames) override;

 private:
  void applyBorderStyle();
  void drawTextFieldTo(prism::BitmapData* target);
  void copyTextWithOffset(double x, double y);
  // Where border copies go: the border buffer, or the bitmap of the graphic.
  prism::BitmapData* borderTarget() const;
  void sortFormatRanges();
};

}  // namespace pixie
