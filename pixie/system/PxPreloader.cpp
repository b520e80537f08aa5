/*
 * Draws the loading screen as a stack of display objects inside one double-size buffer and
 * animates it from the load fraction. create builds the stack once, lowest layer first, and update
 * then changes only the scale, text and alpha of the parts kept in fields, until destroy drops
 * them. Positions are in buffer units, half the stage's size, so they are worked out from _width
 * and _height.
 */
#include "pixie/system/PxPreloader.h"

#include "pixie/math/PxBasePoint.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/GraphicLogoCorners.h"
#include "pixie/system/GraphicLogoLight.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/PxVersion.h"
#include "pixie/util/PxEngineState.h"
#include "prism/Lib.h"
#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Sprite.h"
#include "prism/display/Stage.h"
#include "prism/text/TextField.h"
#include "prism/text/TextFormat.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxPreloader::PxPreloader(double minDisplayTime) : PxBasePreloader(minDisplayTime) {}
PxPreloader::~PxPreloader() = default;

void PxPreloader::create() {
  _buffer = rt::make<prism::Sprite>();
  _buffer->scaleY = 2;
  _buffer->scaleX = 2;
  addChild(_buffer);
  prism::Stage* st = prism::Lib::current()->stage();
  // A 640 by 480 stage gives a 320 by 240 buffer. The scales must be set before these divisions;
  // without a stage both sizes are 0.
  _width = int32_t((st ? st->get_stageWidth() : 0) / _buffer->scaleX);
  _height = int32_t((st ? st->get_stageHeight() : 0) / _buffer->scaleY);
  _buffer->addChild(rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(_width, _height, false, 0x00345E)));

  auto light = createBitmap(&GraphicLogoLight::staticClass(), [this](prism::Bitmap& b) {
    b.set_height(_height);
    b.set_width(_height);
    b.x = (_width - b.get_width()) / 2;
  });
  light->smoothing = true;
  _buffer->addChild(light);

  // One pixel wide, so that the scaleX set by update is the bar's length in pixels.
  _bmpBar = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(1, 7, false, 0x5F6AFF));
  _bmpBar->x = 4;
  _bmpBar->y = _height - 11;
  _buffer->addChild(_bmpBar);

  _text = rt::make<prism::TextField>();
  auto format = rt::make<prism::TextFormat>();
  format->font = PxAssets::FONT_DEFAULT;
  format->size = 8;
  format->color = 0x5F6AFF;
  _text->set_defaultTextFormat(format);
  _text->embedFonts = true;
  _text->selectable = false;
  _text->set_multiline(false);
  _text->x = 2;
  _text->y = _bmpBar->y - 11;
  _text->set_width(200);
  _buffer->addChild(_text);

  for (rt::Ref<prism::Sprite>* logo : {&_logo, &_logoGlow}) {
    *logo = rt::make<prism::Sprite>();
    // Drawn and scaled before it is placed, because centring reads the resulting width and height.
    // A buffer 240 high gives a scale of 240 / 8 * 0.04 = 1.2.
    PxAssets::drawLogo(&(*logo)->graphics());
    (*logo)->scaleY = _height / 8.0 * 0.04;
    (*logo)->scaleX = _height / 8.0 * 0.04;
    (*logo)->x = (_width - (*logo)->get_width()) / 2;
    (*logo)->y = (_height - (*logo)->get_height()) / 2;
    _buffer->addChild(*logo);
  }
  _logoGlow->blendMode = prism::BlendMode::SCREEN;

  auto corners = createBitmap(&GraphicLogoCorners::staticClass(), [this](prism::Bitmap& b) {
    b.set_width(_width);
    b.set_height(get_height());
  });
  corners->smoothing = true;
  _buffer->addChild(corners);

  // Rows 0, 2, 4 and so on turn black and the others stay white. Added last, the sheet lies over
  // the rest of the buffer.
  auto lines = rt::make<prism::BitmapData>(_width, _height, false, 0xFFFFFF);
  for (int32_t y = 0; y < _height; y += 2)
    for (int32_t x = 0; x < _width; ++x) lines->setPixel(x, y, 0x000000);
  auto scan = rt::make<prism::Bitmap>(lines);
  scan->blendMode = prism::BlendMode::OVERLAY;
  scan->alpha = 0.25;
  _buffer->addChild(scan);
  PxBasePreloader::create();
}

void PxPreloader::destroy() {
  if (_buffer) removeChild(_buffer);
  _buffer = nullptr;
  _bmpBar = nullptr;
  _text = nullptr;
  _logo = nullptr;
  _logoGlow = nullptr;
  PxBasePreloader::destroy();
}

void PxPreloader::update(double percent) {
  if (!_buffer) return;
  // The 8 leaves 4 pixels free at either end: with _width 320, half loaded gives a bar of 156.
  _bmpBar->scaleX = percent * (_width - 8);
  // The cast drops the fraction, so 0.999 still reads 99%.
  textLine = pxNeed(engineState::version())->toString() + " " + std::to_string(int32_t(percent * 100)) + "%";
  if (_text) _text->set_text(textLine);
  // From 0.7 to 0.8 no branch runs, and both alphas stay as last set.
  if (percent < 0.1) {
    _logoGlow->alpha = 0;
    _logo->alpha = 0;
  } else if (percent < 0.15) {
    _logoGlow->alpha = sharedRandom->float_();
    _logo->alpha = 0;
  } else if (percent < 0.2) {
    _logoGlow->alpha = 0;
    _logo->alpha = 0;
  } else if (percent < 0.25) {
    _logoGlow->alpha = 0;
    _logo->alpha = sharedRandom->float_();
  } else if (percent < 0.7) {
    _logoGlow->alpha = (percent - 0.45) / 0.45;
    _logo->alpha = 1;
  } else if (percent > 0.8 && percent < 0.9) {
    // The glow fades out over a tenth of the load: at 0.85 its alpha is 0.5.
    _logoGlow->alpha = 1 - (percent - 0.8) / 0.1;
    _logo->alpha = 0;
  } else if (percent > 0.9) {
    _buffer->alpha = 1 - (percent - 0.9) / 0.1;
  }
}

}  // namespace pixie

using pixie::PxPreloader;

RT_REFLECT(PxPreloader, "pixie.system.PxPreloader") {
  c.field("_buffer", &PxPreloader::_buffer)
      .field("_bmpBar", &PxPreloader::_bmpBar)
      .field("_text", &PxPreloader::_text)
      .field("_logo", &PxPreloader::_logo)
      .field("_logoGlow", &PxPreloader::_logoGlow)
      .constructor<double>({rt::Value(0.0)});
}
