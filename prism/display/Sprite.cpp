/*
 * Registers Sprite, MovieClip, Shape and Bitmap for reflection and defines how three of them draw.
 * Sprite and Shape pass the renderer and inherited state to the Graphics each creates for itself,
 * while Bitmap holds no Graphics and calls the renderer's drawBitmap directly.
 */
#include "prism/display/Sprite.h"

#include "prism/display/Bitmap.h"
#include "prism/display/OpenGLRenderer.h"
#include "prism/display/Shape.h"
#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(Sprite, "prism.display.Sprite") {
  c.readonly("graphics", &Sprite::get_graphics)
      .field("buttonMode", &Sprite::buttonMode)
      .field("useHandCursor", &Sprite::useHandCursor)
      .constructor<>();
}

RT_REFLECT(MovieClip, "prism.display.MovieClip") {
  c.readonly("currentFrame", &MovieClip::get_currentFrame)
      .readonly("totalFrames", &MovieClip::get_totalFrames)
      .method("play", &MovieClip::play)
      .method("stop", &MovieClip::stop)
      .constructor<>();
}

RT_REFLECT(Shape, "prism.display.Shape") { c.readonly("graphics", &Shape::get_graphics).constructor<>(); }

RT_REFLECT(Bitmap, "prism.display.Bitmap") {
  c.field("bitmapData", &Bitmap::bitmapData)
      .field("pixelSnapping", &Bitmap::pixelSnapping)
      .field("smoothing", &Bitmap::smoothing)
      .constructor<rt::Ref<BitmapData>, std::string, bool>({rt::Value(), rt::Value("auto"), rt::Value(false)});
}

Sprite::Sprite() : graphics_(rt::make<Graphics>(this)) {}
void Sprite::renderContent(OpenGLRenderer& r, const RenderState& s) { graphics_->render(r, s); }

Shape::Shape() : graphics_(rt::make<Graphics>(this)) {}
void Shape::renderContent(OpenGLRenderer& r, const RenderState& s) { graphics_->render(r, s); }

bool Bitmap::contentBounds(Rectangle& out) const {
  if (!bitmapData || bitmapData->get_width() == 0) return false;
  out.setTo(0, 0, bitmapData->get_width(), bitmapData->get_height());
  return true;
}

bool Bitmap::hitTestLocal(double lx, double ly, bool) const {
  // The far edges are exclusive: at width 10, x = 9.5 hits and x = 10 misses. The shape flag is
  // ignored and no pixel is read, so transparent areas hit too.
  return bitmapData && lx >= 0 && ly >= 0 && lx < bitmapData->get_width() && ly < bitmapData->get_height();
}

void Bitmap::renderContent(OpenGLRenderer& r, const RenderState& s) {
  // Passes the bitmap's own smoothing field beside the state, which carries a separate flag.
  if (bitmapData) r.drawBitmap(*bitmapData, s, smoothing);
}

}  // namespace prism
