/*
 * Builds linear gradients by filling a vector shape and rasterising it into bitmap data. Every
 * bitmap comes from createGradientBitmapData, which takes its matrix, alphas and stops from
 * createGradientMatrix; the array, sprite and overlay calls wrap its result. Bands taller than one
 * row are made by drawing a shorter gradient and stretching it. No state is kept between calls,
 * and each temporary bitmap or sprite is released by the method that asked for it.
 */
#include "pixie/util/PxGradient.h"

#include <cmath>
#include <vector>

#include "pixie/PxSprite.h"
#include "prism/display/Shape.h"
#include "prism/geom/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {
// Turns a null argument into a NullReference exception before it is dereferenced, and otherwise
// passes the pointer through.
template <class T>
T* need(T* p) {
  if (!p) throw rt::NullReference();
  return p;
}
// Colours are 0xAARRGGBB. The cast from signed keeps the bits, so opaque white stored as -1 comes
// back as 0xFFFFFFFF.
uint32_t colorAt(const rt::Array& colors, size_t i) { return uint32_t(colors.items[i].toInt()); }
}  // namespace

rt::Ref<rt::Record> PxGradient::createGradientMatrix(int32_t width, int32_t height, rt::Ref<rt::Array> colors,
                                                     int32_t chunkSize, int32_t rotation) {
  need(colors.get());
  auto matrix = rt::make<prism::Matrix>();
  // Sizes are unsigned; a chunk size of 0 is taken as 1 rather than dividing by zero.
  const uint32_t chunk = chunkSize <= 0 ? 1u : uint32_t(chunkSize);
  // The box is as tall as the unstretched gradient, one row per band: height 100 with chunk 4
  // gives a box 25 high. Rotation comes in degrees and is passed on in radians.
  matrix->createGradientBox(double(uint32_t(width)), double(uint32_t(height)) / chunk, rotation * (M_PI / 180), 0, 0);
  auto alpha = rt::make<rt::Array>();
  // The alpha is the top byte scaled to 0..1, so 0x80 gives 128 / 255, about 0.502. A colour
  // written as plain 0xRRGGBB has a top byte of 0 and is fully transparent.
  for (size_t i = 0; i < colors->size(); ++i) alpha->push(rt::Value(double((colorAt(*colors, i) >> 24) & 0xFF) / 255.0));
  auto ratio = rt::make<rt::Array>();
  const size_t n = colors->size();
  // Two stops are given even for an empty or single-colour list, so here the ratio list can be
  // longer than the alpha list.
  if (n <= 2) {
    ratio->push(rt::Value(0));
    ratio->push(rt::Value(255));
  } else {
    // Stops are spaced evenly in whole steps. Five colours give a spread of 255 / 4 = 63 and the
    // stops 0, 63, 126, 189, 255; the last is pushed as a literal because 4 * 63 would end at 252.
    const int32_t spread = int32_t(255 / (n - 1));
    for (size_t i = 0; i + 1 < n; ++i) ratio->push(rt::Value(int32_t(i) * spread));
    ratio->push(rt::Value(255));
  }
  auto r = rt::make<rt::Record>();
  r->set("matrix", rt::Value(matrix));
  r->set("alpha", rt::Value(alpha));
  r->set("ratio", rt::Value(ratio));
  return r;
}

rt::Ref<prism::BitmapData> PxGradient::createGradientBitmapData(int32_t width, int32_t height,
                                                                rt::Ref<rt::Array> colors, int32_t chunkSize,
                                                                int32_t rotation, bool interpolate) {
  need(colors.get());
  // A size of 0 becomes one pixel, so an overlay asked for with width 0 still lays down a column
  // one pixel wide.
  if (width == 0) width = 1;
  if (height == 0) height = 1;
  // A script's size is held to a bitmap a script may have, the gradient
  // spread over the bitmap made.
  rt::ScriptAccount::capBitmap(width, height, "PxGradient");
  // Read only after the cap: the matrix, the shape and the bitmap must all use the same final
  // size, or the gradient would not span the bitmap.
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  const uint32_t chunk = chunkSize <= 0 ? 1u : uint32_t(chunkSize);
  auto desc = createGradientMatrix(width, height, colors, int32_t(chunk), rotation);

  // The renderer pairs colours, alphas and stops one to one: a list of fewer
  // than two colours is drawn as a single flat colour (transparent when empty).
  std::vector<int32_t> cols, ratios;
  std::vector<double> alphas;
  const size_t n = colors->size();
  auto alphaArr = rt::Ref<rt::Array>(desc->get("alpha").asObject()->as<rt::Array>());
  auto ratioArr = rt::Ref<rt::Array>(desc->get("ratio").asObject()->as<rt::Array>());
  // With two or more colours the ratio list has exactly n entries, so all three lists can be read
  // with one index.
  if (n >= 2) {
    for (size_t i = 0; i < n; ++i) {
      // The alpha byte is stripped here because it travels separately in alphas.
      cols.push_back(int32_t(colorAt(*colors, i) & 0xFFFFFF));
      alphas.push_back(alphaArr->items[i].toFloat());
      ratios.push_back(ratioArr->items[i].toInt());
    }
  } else if (n == 1) {
    // The one colour is used for both ends, which gives the fill its two stops without any visible
    // change between them.
    cols = {int32_t(colorAt(*colors, 0) & 0xFFFFFF), int32_t(colorAt(*colors, 0) & 0xFFFFFF)};
    alphas = {alphaArr->items[0].toFloat(), alphaArr->items[0].toFloat()};
    ratios = {0, 255};
  }

  auto shape = rt::make<prism::Shape>();
  // Kept fractional to match the matrix box: h = 10 with chunk 4 gives 2.5, though only the 2
  // whole rows are rasterised below.
  const double boxH = double(h) / chunk;
  if (!cols.empty()) {
    auto& g = shape->graphics();
    g.beginGradientFill(prism::GradientType::LINEAR, cols, alphas, ratios,
                        rt::Ref<prism::Matrix>(desc->get("matrix").asObject()->as<prism::Matrix>()), prism::SpreadMethod::PAD,
                        interpolate ? prism::InterpolationMethod::RGB : prism::InterpolationMethod::LINEAR_RGB, 0);
    g.drawRect(0, 0, double(w), boxH);
    g.endFill();
  }

  auto data = rt::make<prism::BitmapData>(int32_t(w), int32_t(h), true, 0u);
  // With no colours nothing was filled, so the clear bitmap is returned. Leaving here also
  // guarantees that n - 1 is a valid index further down.
  if (cols.empty()) return data;
  if (chunk == 1) {
    data->draw(shape);
  } else {
    // Only whole bands are drawn. The small bitmap holds one row per band and is scaled vertically
    // by chunk; for h = 10 and chunk 4, its 2 rows cover rows 0 to 7.
    const int32_t rows = int32_t(h / chunk);
    if (rows > 0) {
      auto temp = rt::make<prism::BitmapData>(int32_t(w), rows, true, 0u);
      temp->draw(shape);
      prism::Matrix m;
      m.scale(1, double(chunk));
      data->draw(temp, &m);
      temp->dispose();
    }
    // The rows left under the last whole band take the last colour, alpha included: rows 8 and 9
    // in the example above. When chunk is larger than h there is no whole band, and the entire
    // bitmap is filled this way.
    const int32_t scaled = int32_t(uint32_t(rows) * chunk);
    if (scaled < int32_t(h)) {
      prism::Rectangle rest(0, scaled, double(w), double(int32_t(h) - scaled));
      data->fillRect(&rest, colorAt(*colors, n - 1));
    }
  }
  return data;
}

// Samples only the leftmost column, one entry per row from top to bottom, so a gradient running
// sideways yields just its left edge. Entries are signed: a colour with alpha 0x80 or more comes
// out negative. The array's length is the height of the bitmap made, which can differ from the
// height asked for (0 gives one entry).
rt::Ref<rt::Array> PxGradient::createGradientArray(int32_t width, int32_t height, rt::Ref<rt::Array> colors,
                                                   int32_t chunkSize, int32_t rotation, bool interpolate) {
  auto data = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
  auto out = rt::make<rt::Array>();
  for (int32_t y = 0; y < data->get_height(); ++y) out->push(rt::Value(int32_t(data->getPixel32(0, y))));
  data->dispose();
  return out;
}

rt::Ref<PxSprite> PxGradient::createGradientPxSprite(int32_t width, int32_t height, rt::Ref<rt::Array> colors,
                                                     int32_t chunkSize, int32_t rotation, bool interpolate) {
  auto data = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
  auto sprite = rt::make<PxSprite>();
  // The sprite takes over the bitmap, so it is not disposed here as the other callers do.
  sprite->set_pixels(data);
  return sprite;
}

rt::Ref<prism::BitmapData> PxGradient::overlayGradientOnBitmapData(rt::Ref<prism::BitmapData> dest, int32_t width,
                                                                   int32_t height, rt::Ref<rt::Array> colors,
                                                                   int32_t destX, int32_t destY, int32_t chunkSize,
                                                                   int32_t rotation, bool interpolate) {
  need(dest.get());
  // The gradient is limited to the size of dest, without regard to destX and destY. On a dest 100
  // wide, a width of 150 at destX 20 makes a 100 wide gradient whose last 20 columns fall outside.
  // The colours are spread over the reduced size, not cropped from the larger one.
  if (width > dest->get_width()) width = dest->get_width();
  if (height > dest->get_height()) height = dest->get_height();
  auto grad = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
  prism::Point at(destX, destY);
  auto rect = grad->get_rect();
  dest->copyPixels(grad.get(), rect.get(), &at, nullptr, nullptr, true);
  grad->dispose();
  // The same object that was passed in, changed in place; no copy is made.
  return dest;
}

rt::Ref<PxSprite> PxGradient::overlayGradientOnPxSprite(rt::Ref<PxSprite> dest, int32_t width, int32_t height,
                                                        rt::Ref<rt::Array> colors, int32_t destX, int32_t destY,
                                                        int32_t chunkSize, int32_t rotation, bool interpolate) {
  need(dest.get());
  // Limited by the sprite's reported size, in the same way as the bitmap overlay.
  if (width > dest->get_width()) width = int32_t(dest->get_width());
  if (height > dest->get_height()) height = int32_t(dest->get_height());
  auto grad = createGradientPxSprite(width, height, colors, chunkSize, rotation, interpolate);
  dest->stamp(grad.get(), destX, destY);
  // Destroyed only after stamping, since the stamp reads the temporary sprite's pixels.
  grad->destroy();
  return dest;
}

RT_STATIC_REFLECT(PxGradient, "pixie.util.PxGradient") {
  using rt::Value;
  // Defaults for calls made by name, filling the trailing parameters. They repeat the defaults in
  // the class declaration, so the two must be changed together.
  const Value one(1), deg(90), yes(true), z(0);
  c.staticMethod("createGradientMatrix", &PxGradient::createGradientMatrix, {one, deg})
      .staticMethod("createGradientBitmapData", &PxGradient::createGradientBitmapData, {one, deg, yes})
      .staticMethod("createGradientArray", &PxGradient::createGradientArray, {one, deg, yes})
      .staticMethod("createGradientPxSprite", &PxGradient::createGradientPxSprite, {one, deg, yes})
      .staticMethod("overlayGradientOnBitmapData", &PxGradient::overlayGradientOnBitmapData, {z, z, one, deg, yes})
      .staticMethod("overlayGradientOnPxSprite", &PxGradient::overlayGradientOnPxSprite, {z, z, one, deg, yes});
}

}  // namespace pixie
