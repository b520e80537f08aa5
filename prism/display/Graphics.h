// Graphics: the vector drawing of a Sprite or Shape.
//
// Every call turns into GPU-ready geometry at once: fills and lines become
// triangles in local space, `drawQuads` and `drawTriangles` under a shader
// fill become vertex data laid out for that shader, together with a copy of
// the shader's uniform values and bitmap inputs as they are at the time of
// the call. Several calls may share one shader object and change its values
// in between: each keeps what it saw. Rendering then only uploads and draws.
// `clear` keeps the storage, so redrawing every frame allocates nothing once
// the sizes have settled.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "prism/display/BlendMode.h"
#include "prism/display/Vector.h"
#include "prism/geom/Matrix.h"
#include "prism/geom/Rectangle.h"
#include "prism/shaders/Shader.h"
#include "runtime/Array.h"

namespace prism {

class BitmapData;
class Shader;
class DisplayObject;
class OpenGLRenderer;
struct RenderState;

enum class GradientType : uint8_t { LINEAR, RADIAL };
enum class SpreadMethod : uint8_t { PAD, REFLECT, REPEAT };
enum class TriangleCulling : uint8_t { NONE, POSITIVE, NEGATIVE };
enum class InterpolationMethod : uint8_t { RGB, LINEAR_RGB };
// How a line's thickness follows the scale of the object it is drawn in:
// with it (NORMAL), not at all (NONE), or with the vertical or horizontal
// scale alone.
enum class LineScaleMode : uint8_t { NORMAL, NONE, VERTICAL, HORIZONTAL };
enum class CapsStyle : uint8_t { NONE, ROUND, SQUARE };
enum class JointStyle : uint8_t { MITER, ROUND, BEVEL };

// Lower-case names as scripts write them; unknown text gives nullopt.
PX_PRISM_API std::optional<LineScaleMode> lineScaleModeFromString(std::string_view s);
PX_PRISM_API std::optional<CapsStyle> capsStyleFromString(std::string_view s);
PX_PRISM_API std::optional<JointStyle> jointStyleFromString(std::string_view s);

class PX_PRISM_API Graphics : public rt::Object {
  RT_CLASS(Graphics, rt::Object)

 public:
  explicit Graphics(DisplayObject* owner = nullptr) : owner_(owner) {}
  ~Graphics() override;

  void clear();
  void beginFill(int32_t color = 0, double alpha = 1);
  void beginBitmapFill(rt::Ref<BitmapData> bitmap, rt::Ref<Matrix> matrix = nullptr, bool repeat = true, bool smooth = false);
  // RGB mixes the stops' colour values as they are; LINEAR_RGB mixes the
  // light they stand for (sRGB decoded, mixed, encoded again).
  void beginGradientFill(GradientType type, const std::vector<int32_t>& colors, const std::vector<double>& alphas,
                         const std::vector<int32_t>& ratios, rt::Ref<Matrix> matrix = nullptr,
                         SpreadMethod spread = SpreadMethod::PAD,
                         InterpolationMethod interpolation = InterpolationMethod::RGB, double focalPointRatio = 0);
  // Takes the shader's inputs and parameter values for the drawing calls that follow.
  void beginShaderFill(rt::Ref<Shader> shader, rt::Ref<Matrix> matrix = nullptr);
  void endFill();
  // thickness NaN or below 0 turns lines off; 0 draws hairlines. Ends get
  // caps, corners joints; a miter reaches at most miterLimit (1 .. 255)
  // times the thickness from its corner and is cut square beyond. Hinting
  // snaps the line to whole pixels of the target: an odd width onto pixel
  // centres, an even one onto pixel edges.
  void lineStyle(std::optional<double> thickness = std::nullopt, int32_t color = 0, double alpha = 1,
                 bool pixelHinting = false, LineScaleMode scaleMode = LineScaleMode::NORMAL,
                 CapsStyle caps = CapsStyle::ROUND, JointStyle joints = JointStyle::ROUND, double miterLimit = 3);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double cx, double cy, double ax, double ay);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay);
  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double ellipseWidth, std::optional<double> ellipseHeight = std::nullopt);
  void drawCircle(double x, double y, double radius);
  void drawEllipse(double x, double y, double w, double h);
  // Quads of the fill's bitmap: rects are x, y, width, height per rectangle;
  // indices (optional) pick a rectangle per quad; transforms are a, b, c, d,
  // tx, ty per quad (or tx, ty only). The fill must be a shader or bitmap fill.
  void drawQuads(const FloatVector* rects, const IntVector* indices = nullptr, const FloatVector* transforms = nullptr);
  void drawQuadsRaw(const double* rects, size_t rectValues, const int32_t* indices, size_t indexCount,
                    const double* transforms, size_t transformValues);
  // Indexed triangles: vertices x, y per vertex; indices three per triangle
  // (absent: vertices taken in order); uvtData u, v (or u, v, t) per vertex.
  void drawTriangles(const FloatVector* vertices, const IntVector* indices = nullptr, const FloatVector* uvtData = nullptr,
                     TriangleCulling culling = TriangleCulling::NONE);
  void drawTrianglesRaw(const double* vertices, size_t vertexValues, const int32_t* indices, size_t indexCount,
                        const double* uvt, size_t uvtValues, TriangleCulling culling);
  // Blend mode for the drawing calls that follow (nullopt: the object's own).
  void overrideBlendMode(std::optional<BlendMode> mode);

  // Bounds of everything drawn, in local space (false when nothing is drawn).
  bool bounds(Rectangle& out) const;
  bool hitTest(double x, double y, bool shapeFlag) const;
  bool empty() const { return cmds_.empty(); }
  size_t commandCount() const { return cmds_.size(); }
  void render(OpenGLRenderer& r, const RenderState& s);

  // Storage of the recorded calls; read by the renderer.
  // Stroke: a line whose thickness or placement depends on the target (a
  // scale mode other than NORMAL, or hinting); its vertices are the line as
  // drawn at scale 1 (for bounds and hit tests), the renderer tessellates it
  // again through the matrix it draws with (`strokeInTarget`).
  // BitmapTriangles: quads and triangles of a bitmap fill recorded where no
  // GL program exists (the CPU renderer draws them): x, y, u, v per corner,
  // u and v in 0 .. 1 of the fill's bitmap, three corners a triangle.
  enum class CmdKind : uint8_t { Fill, ShaderQuads, ShaderTriangles, Stroke, BitmapTriangles };
  static constexpr size_t kBitmapCornerFloats = 4;
  struct FillStyle {
    enum Type : uint8_t { Solid, Bitmap, Linear, Radial } type = Solid;
    float color[4] = {0, 0, 0, 1};  // straight RGBA
    rt::Ref<BitmapData> bitmap;     // the bitmap, or the gradient ramp
    Matrix inverse;                 // local space to bitmap or gradient space
    bool repeat = true, smooth = false;
    SpreadMethod spread = SpreadMethod::PAD;
  };
  struct UniformSnap {
    int32_t location;
    uint8_t kind;   // 0 float, 1 int, 2 bool
    uint8_t comps;  // 1..4, or 4/9/16 for matrices
    bool matrix;
    uint32_t count;  // array elements
    uint32_t data;   // offset into uniformData_ (floats) or intData_
  };
  struct TextureSnap {
    int32_t location;
    rt::Ref<BitmapData> bitmap;
    bool linear, repeat, mipmap;
  };
  struct AttribSnap {
    int32_t location;
    uint8_t comps;
    int32_t offset;  // float offset within a vertex, or -1 for a constant
    float constant[4];
  };
  struct ShaderSnap {
    rt::Ref<Shader> shader;
    uint32_t program;
    uint32_t uniformFirst, uniformCount, textureFirst, textureCount, attribFirst, attribCount;
    int32_t stride;  // floats per vertex; position at 0, texture coordinate at 2
    int32_t posLoc, uvLoc, alphaLoc, multLoc, offsLoc, matrixLoc, hasCTLoc, texSizeLoc;
    float texW, texH;
    bool plain;  // the program's Shader::Linked::plain
  };
  struct Cmd {
    CmdKind kind;
    int8_t blend;  // -1: the object's own
    uint32_t vertexFirst, vertexCount;  // floats offset, vertices
    uint32_t fill;                       // FillStyle index (Fill, Stroke) or ShaderSnap index
    uint32_t stroke = 0;                 // StrokeSnap index (Stroke)
  };
  struct LineStyle {
    double thickness = 1;
    bool pixelHinting = false;
    LineScaleMode scaleMode = LineScaleMode::NORMAL;
    CapsStyle caps = CapsStyle::ROUND;
    JointStyle joints = JointStyle::ROUND;
    double miterLimit = 3;
  };
  struct StrokeSnap {
    uint32_t pointFirst, pointCount;  // into strokePoints_, x, y pairs
    bool closed;
    LineStyle style;
  };
  // Triangles (x, y per corner) of a polyline's stroke with its caps and joints.
  static void tessellateStroke(const double* xy, size_t points, bool closed, double thickness, CapsStyle caps,
                               JointStyle joints, double miterLimit, std::vector<float>& out);
  // The triangles of a Stroke command in target pixels for a local-to-target matrix.
  void strokeInTarget(const Cmd& cmd, const Matrix& world, std::vector<float>& out) const;
  const std::vector<Cmd>& commands() const { return cmds_; }
  // Vertex floats; grows without clearing what it hands out (the caller writes every value).
  class VertexStore {
   public:
    const float* data() const { return data_.get(); }
    float* data() { return data_.get(); }
    size_t size() const { return size_; }
    void clear() { size_ = 0; }
    float* grow(size_t n) {
      if (size_ + n > cap_) {
        size_t cap = std::max(size_ + n, cap_ * 2);
        std::unique_ptr<float[]> d(new float[cap]);
        if (size_) std::copy(data_.get(), data_.get() + size_, d.get());
        data_ = std::move(d);
        cap_ = cap;
      }
      float* p = data_.get() + size_;
      size_ += n;
      return p;
    }
    void append(const float* b, const float* e) { std::copy(b, e, grow(size_t(e - b))); }

   private:
    std::unique_ptr<float[]> data_;
    size_t size_ = 0, cap_ = 0;
  };
  const VertexStore& vertexData() const { return verts_; }
  const std::vector<FillStyle>& fillStyles() const { return fills_; }
  const std::vector<ShaderSnap>& shaderSnaps() const { return snaps_; }
  const std::vector<UniformSnap>& uniformSnaps() const { return uniforms_; }
  const std::vector<float>& uniformData() const { return uniformData_; }
  const std::vector<int32_t>& intData() const { return intData_; }
  const std::vector<TextureSnap>& textureSnaps() const { return textures_; }
  const std::vector<AttribSnap>& attribSnaps() const { return attribs_; }

 private:
  enum class Fill : uint8_t { None, Solid, Bitmap, Gradient, Shader };
  void flushPath();
  void fillPolygon(const std::vector<double>& pts, bool convex);
  void strokePolyline(const std::vector<double>& pts, bool closed);
  void pushFillTriangles(const std::vector<float>& tris, uint32_t style);
  uint32_t currentFillStyle();
  uint32_t lineFillStyle();
  bool snapshotShader(int32_t vertexCount, int32_t cornerCount, uint32_t& snapIndex);
  // Room for `corners` corners of a BitmapTriangles command (merged with the last one when it can be).
  float* growBitmapTriangles(size_t corners);
  size_t strideOf(const Cmd& c) const;
  void addBounds(double x, double y);
  void noteVertexBounds(size_t firstFloat, size_t stride, size_t count, const Matrix* m);
  void ellipsePoints(double cx, double cy, double rx, double ry, std::vector<double>& out) const;

  DisplayObject* owner_;
  // Current state.
  Fill fill_ = Fill::None;
  FillStyle pendingFill_;
  int32_t fillStyleIndex_ = -1;  // index of pendingFill_ once stored this frame
  rt::Ref<Shader> shader_;
  Matrix shaderMatrix_;
  bool hasShaderMatrix_ = false;
  bool lines_ = false;
  LineStyle line_;
  float lineColor_[4] = {0, 0, 0, 1};
  int32_t lineStyleIndex_ = -1;
  int8_t blend_ = -1;
  std::vector<double> path_;       // current subpath, x, y pairs
  std::vector<std::vector<double>> strokes_;
  double penX_ = 0, penY_ = 0;
  // Recorded output.
  std::vector<Cmd> cmds_;
  VertexStore verts_;
  std::vector<FillStyle> fills_;
  std::vector<ShaderSnap> snaps_;
  std::vector<UniformSnap> uniforms_;
  std::vector<float> uniformData_;
  std::vector<int32_t> intData_;
  std::vector<TextureSnap> textures_;
  std::vector<AttribSnap> attribs_;
  bool hasBounds_ = false;
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  std::vector<float> scratch_;
  std::vector<double> scratchPts_;
  std::vector<StrokeSnap> strokeSnaps_;
  std::vector<double> strokePoints_;
};

}  // namespace prism
