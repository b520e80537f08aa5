// OpenGLRenderer: draws display lists and filter passes with GL.
//
// One renderer belongs to the stage and draws it each frame; filter code
// makes its own over the same context. Made without a GL context and with a
// bitmap target, it draws the same display lists on the CPU into that
// bitmap's pixels (`CpuRaster`): the blit renderer's path, where filters and
// custom shaders do not run (objects draw without them). The double-underscore members are the
// filter protocol's view of the renderer (render target, blend mode, world
// transform and one full-target pass through a shader).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "keel/Image.h"
#include "prism/display/BitmapData.h"
#include "prism/display/BlendMode.h"
#include "prism/display/Context3D.h"
#include "prism/display/CpuRaster.h"
#include "prism/display/Graphics.h"
#include "prism/display/RenderState.h"

namespace prism {

class DisplayObject;
class Graphics;
class Shader;
class Stage;
class BitmapFilter;

class PX_PRISM_API OpenGLRenderer : public rt::Object {
  RT_CLASS(OpenGLRenderer, rt::Object)

 public:
  explicit OpenGLRenderer(rt::Ref<Context3D> context = nullptr, rt::Ref<BitmapData> defaultRenderTarget = nullptr);
  ~OpenGLRenderer() override;
  // A renderer that draws on the CPU into `target`, with or without a GL context about.
  static rt::Ref<OpenGLRenderer> onCpu(rt::Ref<BitmapData> target);

  // Renders a display list into the current target (the window when none).
  // base maps the root's parent space to target pixels.
  // With ownTransform false the root's own placement, alpha and colour are
  // left out (drawing an object into a bitmap through a given matrix).
  void renderDisplayList(DisplayObject& root, const RenderState& base, bool clear, uint32_t clearColor,
                         bool ownTransform = true);
  // Limits drawing to a rectangle of the target (null: no limit).
  void setClip(const Rectangle* targetRect);
  void renderObject(DisplayObject& obj, const RenderState& parent);

  // Draws one graphics object alone into the current target through
  // `world`: after __setRenderTarget with a bitmap, drawing into its texture.
  void renderGraphics(Graphics& g, const Matrix& world);

  // Drawing primitives used by display objects.
  void drawGraphics(Graphics& g, const RenderState& s);
  void drawBitmap(BitmapData& bmp, const RenderState& s, bool smoothing);
  // Number of GL draw calls since the last renderDisplayList.
  int32_t drawCalls() const { return drawCalls_; }
  // While `countCoverage` is on, every GL draw adds the target pixels its
  // triangles cover (within the target and the scissor) to `coveredPixels`:
  // the benches' measure of the fragments a frame shades.
  static bool countCoverage;
  static double coveredPixels;
  // Whether draws take the shortcuts that leave every pixel as it would be
  // without them (on; the tests and benches turn them off to compare): a
  // batch of a `Shader::Linked::plain` program at alpha 1 over a texture
  // from the CPU draws with the context's plain program, a solid fill with
  // no colour change with its solid one; rows of a quad's texture that hold
  // no pixel are not shaded, and pixels of a draw that an opaque quad drawn
  // later by the same graphics covers are not drawn.
  static bool drawShortcuts;

  // The filter protocol.
  void __setBlendMode(BlendMode m);
  void __setRenderTarget(rt::Ref<BitmapData> target);
  void __renderFilterPass(BitmapData* source, Shader* shader, bool smooth, bool clear = true);
  rt::Ref<Shader> __defaultDisplayShader;
  rt::Ref<Matrix> __worldTransform;
  rt::Ref<ColorTransform> __worldColorTransform;
  double __worldAlpha = 1;
  double __pixelRatio = 1;
  bool __allowSmoothing = true;
  Stage* __stage = nullptr;
  rt::Ref<Context3D> context;

  // Runs a filter list over a bitmap into a new bitmap of the given size with
  // the source centred (each pass reads the previous pass's output).
  rt::Ref<BitmapData> applyFilters(BitmapData* source, const std::vector<rt::Ref<BitmapFilter>>& filters,
                                   int32_t width, int32_t height);

  // The pixels of the current target (the window's back buffer when none), top row first.
  rt::Ref<keel::Image> readPixels(int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t targetWidth() const { return targetW_; }
  int32_t targetHeight() const { return targetH_; }
  bool active() const { return context && Context3D::current() == context.get(); }
  // Drawing on the CPU into the target bitmap (no GL context).
  bool cpu() const { return !context && target_; }

 private:
  void bindTarget();
  void applyBlend(int8_t mode);
  void setProjection();
  // xy (n vertices) replaces the command's own vertices when given.
  void drawFill(const Graphics& g, size_t cmdIndex, const RenderState& s, const float* xy = nullptr, uint32_t n = 0);
  // The shared end of every fill-program draw: alpha, colour transform, vertices, draw.
  void finishFill(const Context3D::FillProgram& f, const RenderState& s, const float* xy, uint32_t vertices);
  // Streams `n` x, y vertices and draws them as triangles with the program in use.
  void drawTriangles(int32_t aPos, const Matrix& world, const float* xy, uint32_t n);
  // Whether triangles mapped through world cover the whole target as one
  // upright rectangle split along a diagonal, with no scissor cutting it.
  bool coversTarget(const Matrix& world, const float* xy, uint32_t n) const;
  // Whether a blend mode leaves an opaque source as it is, whatever lies beneath.
  static bool replacesWhereOpaque(int8_t mode);
  void drawShaderCmd(const Graphics& g, size_t cmdIndex, const RenderState& s);
  // A shader command drawn with its own program.
  void drawShaderProgram(const Graphics& g, const Graphics::Cmd& cmd, const Graphics::ShaderSnap& sn,
                         const RenderState& s);
  void drawCommand(const Graphics& g, size_t cmdIndex, const RenderState& s);
  void drawCommandReadingDestination(const Graphics& g, size_t cmdIndex, const RenderState& s, int8_t mode);
  // A draw in a mode that reads the destination: begin copies the target
  // pixels under the box (target pixels) and points drawing at a cleared
  // scratch bitmap, where the caller draws in normal blending shifted by
  // (-x0, -y0); end composites scratch and copy back into the target with
  // the blend program. begin is false when the box covers no pixel.
  struct DestinationBlend {
    int8_t mode;
    int32_t x0, y0, x1, y1;
    rt::Ref<BitmapData> outer;
  };
  bool beginDestinationBlend(int8_t mode, double x0, double y0, double x1, double y1, DestinationBlend& d);
  void endDestinationBlend(const DestinationBlend& d);
  // Draws an object and its children into a bitmap of their own and that
  // bitmap once into the target: the object's alpha and colour apply to the
  // group as a whole.
  void renderLayer(DisplayObject& obj, const RenderState& s, int8_t blend);
  // Binds the target again after drawing went elsewhere, scissor included.
  void resumeTarget();
  void renderFiltered(DisplayObject& obj, const RenderState& s);
  void pushScissor(const Rectangle& localRect, const Matrix& world);
  void popScissor();

  void renderContentAndChildren(DisplayObject& obj, const RenderState& s);
  // The CPU forms of the drawing primitives, into target_'s pixels within the scissor.
  CpuRaster::Target cpuTarget();
  void drawGraphicsOnCpu(Graphics& g, const RenderState& s);
  void drawBitmapOnCpu(BitmapData& bmp, const RenderState& s, bool smoothing);
  void drawShaderCmdOnCpu(const Graphics& g, const Graphics::Cmd& cmd, const RenderState& s, const CpuRaster::Target& t);
  void useProgram(uint32_t p);
  // Adds to coveredPixels the area of `count` vertices (x, y first in each
  // `stride` floats) mapped through `world`: triangles, or quads of four.
  void countCovered(const Matrix& world, const float* v, size_t stride, uint32_t count, bool quads);

  // A box of target pixels, top-left origin, x0 <= x < x1 and y0 <= y < y1.
  struct Box {
    int32_t x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Box meet(const Box& o) const {
      return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
  };
  // What the covering pass found for each command of the graphics being
  // drawn: skipped, or drawn only within `box`.
  struct CmdClip {
    bool skip = false, boxed = false;
    Box box{};
  };
  // Fills clips_ for the commands of `g` that an opaque quad drawn later
  // covers; false when none is.
  bool findCovered(const Graphics& g, const RenderState& s);
  // The quads of a command that no pixel of its texture reaches draw nothing;
  // the box holding what the others can draw (false: all of the command).
  bool contentBox(const Graphics& g, const Graphics::Cmd& cmd, const Graphics::ShaderSnap& sn, const RenderState& s,
                  Box& box) const;
  // Whether a command of a plain program draws at alpha 1 over a texture from the CPU.
  bool drawsPlain(const Graphics& g, const Graphics::Cmd& cmd, const Graphics::ShaderSnap& sn,
                  const RenderState& s) const;
  // Limits the next draws to a box (within the current scissor); false when
  // nothing of it is left. endBox puts the scissor back.
  bool beginBox(const Box& box);
  void endBox();
  void drawPlain(const Graphics& g, const Graphics::Cmd& cmd, const Graphics::ShaderSnap& sn, const RenderState& s);
  // Draws a shader command's vertices, streamed already: `pointers(first)`
  // sets the attribute pointers from vertex `first` on.
  template <class Pointers>
  void drawVertices(const Graphics::Cmd& cmd, Pointers&& pointers);

  rt::Ref<BitmapData> target_;
  rt::Ref<Graphics> scratch_;
  rt::Ref<BitmapData> blendSource_;
  std::vector<float> strokeScratch_;
  int8_t filterBlend_ = 0;
  uint32_t currentProgram_ = 0;
  std::optional<Rectangle> clip_;
  int32_t targetW_ = 0, targetH_ = 0;
  float proj_[16] = {};
  int8_t currentBlend_ = -1;
  int32_t drawCalls_ = 0;
  struct Scissor { int32_t x, y, w, h; };
  std::vector<Scissor> scissors_;
  std::vector<CmdClip> clips_;
  std::vector<std::pair<size_t, Box>> occluders_;
  // The box the command being drawn is held to by the covering pass.
  const Box* drawBox_ = nullptr;
  // Drawing into the scratch picture of a blend that reads the destination
  // (its own target, no scissor).
  bool inScratch_ = false;
};

}  // namespace prism
