/*
 * Holds the state handling, draw counting and shader flag setup shared by draw batches. A concrete
 * item such as PxDrawQuadsItem extends reset, dispose and render and calls these versions from its
 * own; the render here draws nothing itself.
 */
#include "pixie/graphics/tile/PxDrawBaseItem.h"

#include "pixie/PxCamera.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "prism/geom/ColorTransform.h"
#include "prism/shaders/ShaderParameter.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

int32_t PxDrawBaseItem::drawCalls = 0;

PxDrawBaseItem::PxDrawBaseItem() = default;

// Leaves type, colored, hasColorOffsets, blending and blend as they were, so a reused item carries
// the last batch's values until they are set again.
void PxDrawBaseItem::reset() {
  graphics = nullptr;
  antialiasing = false;
  nextTyped = nullptr;
  next = nullptr;
}

// Also clears type, which PxDrawQuadsItem sets only in its constructor, so a later reset does not
// bring it back.
void PxDrawBaseItem::dispose() {
  graphics = nullptr;
  next = nullptr;
  type = std::nullopt;
  nextTyped = nullptr;
}

// PxDrawQuadsItem calls this last, after its early returns, so an empty or dropped batch is not
// counted.
void PxDrawBaseItem::render(PxCamera*) { ++drawCalls; }

void PxDrawBaseItem::addQuad(PxFrame*, PxMatrix*, prism::ColorTransform*) {}

void PxDrawBaseItem::setParameterValue(prism::ShaderParameterBool* parameter, bool value) {
  // A shader may lack the flag, in which case nothing is set.
  if (parameter) parameter->setFirst(value);
}

// A shader that is not a PxGraphicsShader skips the flags but still reaches drawProgram().
void PxDrawBaseItem::prepareShader(prism::GraphicsShader* shader) {
  if (!shader) return;
  shader->__init();
  // The flags of a batch without colour data, which every batch sets before
  // it draws; then the program such a draw uses.
  if (auto* engine = shader->as<PxGraphicsShader>()) {
    setParameterValue(engine->hasTransform.get(), true);
    setParameterValue(engine->hasColorTransform.get(), false);
  }
  shader->drawProgram();
}

}  // namespace pixie

using pixie::PxDrawBaseItem;
using pixie::PxDrawItemType;

RT_STATIC_REFLECT(PxDrawItemType, "pixie.graphics.tile.PxDrawItemType") {
  // Static because their addresses are handed to staticField; plain locals would be gone after
  // this block.
  static const int32_t tiles = PxDrawItemType::TILES, triangles = PxDrawItemType::TRIANGLES;
  c.staticField("TILES", &tiles).staticField("TRIANGLES", &triangles);
}

RT_REFLECT(PxDrawBaseItem, "pixie.graphics.tile.PxDrawBaseItem") {
  c.field("nextTyped", &PxDrawBaseItem::nextTyped)
      .field("next", &PxDrawBaseItem::next)
      .field("graphics", &PxDrawBaseItem::graphics)
      .field("antialiasing", &PxDrawBaseItem::antialiasing)
      .field("colored", &PxDrawBaseItem::colored)
      .field("hasColorOffsets", &PxDrawBaseItem::hasColorOffsets)
      .field("blending", &PxDrawBaseItem::blending)
      .field("blend", &PxDrawBaseItem::blend)
      .field("type", &PxDrawBaseItem::type)
      .readonly("numVertices", &PxDrawBaseItem::get_numVertices)
      .readonly("numTriangles", &PxDrawBaseItem::get_numTriangles)
      .method("reset", &PxDrawBaseItem::reset)
      .method("dispose", &PxDrawBaseItem::dispose)
      .method("render", &PxDrawBaseItem::render)
      .method("addQuad", &PxDrawBaseItem::addQuad, {rt::Value()})
      .staticField("drawCalls", &PxDrawBaseItem::drawCalls)
      .staticMethod("blendToInt", &PxDrawBaseItem::blendToInt)
      .staticMethod("setParameterValue", &PxDrawBaseItem::setParameterValue)
      .constructor<>();
}
