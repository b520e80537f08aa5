// PxDrawBaseItem: one batch of a camera's draw stack: everything drawn with
// one graphic and one draw state in an unbroken run, rendered as one draw
// call. Cameras make, fill, render and recycle the items; they live for the
// whole run, moving between the cameras' stacks and two free lists.
#pragma once

#include <cstdint>
#include <optional>

#include "prism/display/BlendMode.h"
#include "runtime/Object.h"

namespace prism {
class ColorTransform;
class GraphicsShader;
class ShaderParameterBool;
}  // namespace prism

namespace pixie {

class PxCamera;
class PxFrame;
class PxGraphic;
class PxMatrix;

// The kind of a batch.
class PX_PIXIE_API PxDrawItemType {
  RT_STATIC_CLASS(PxDrawItemType)

 public:
  static constexpr int32_t TILES = 0;
  static constexpr int32_t TRIANGLES = 1;
};

class PX_PIXIE_API PxDrawBaseItem : public rt::Object {
  RT_CLASS(PxDrawBaseItem, rt::Object)

 public:
  PxDrawBaseItem();

  // Batches rendered since the game's draw step last zeroed it.
  static int32_t drawCalls;
  // Blend modes never separate batches through this number (always 0);
  // they do through `blend`.
  static int32_t blendToInt(std::optional<prism::BlendMode> blend) { return 0; }

  rt::Ref<PxDrawBaseItem> nextTyped;
  rt::Ref<PxDrawBaseItem> next;
  rt::Ref<PxGraphic> graphics;
  bool antialiasing = false;
  bool colored = false;
  bool hasColorOffsets = false;
  int32_t blending = 0;
  std::optional<prism::BlendMode> blend;
  std::optional<int32_t> type;

  virtual void reset();
  virtual void dispose();
  virtual void render(PxCamera* camera);
  virtual void addQuad(PxFrame* frame, PxMatrix* matrix, prism::ColorTransform* transform = nullptr);
  virtual int32_t get_numVertices() { return 0; }
  virtual int32_t get_numTriangles() { return 0; }

  // Element 0 of a boolean shader parameter, making its list when needed.
  static void setParameterValue(prism::ShaderParameterBool* parameter, bool value);
  // Makes now what a batch's first draw with `shader` makes of it (its
  // program, the lists of its flags), for a shader that first draws later,
  // in play: a cached image shown at a hit, a splash made ahead.
  static void prepareShader(prism::GraphicsShader* shader);
};

}  // namespace pixie
