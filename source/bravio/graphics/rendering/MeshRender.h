// MeshRender: a strip sprite drawn as a mesh of solid-colour triangles. The
// owner appends vertices and triangles (or whole triangles and quads) and
// clears the mesh to start again; the graphic is one pixel of the colour,
// and every texture coordinate defaults to 0 so that pixel fills each
// triangle. A triangle with a negative vertex number is refused; one naming a
// vertex not (yet) appended is kept but skipped when drawing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixie/PxStrip.h"

namespace game {

class PX_GAME_API MeshRender : public pixie::PxStrip {
  RT_CLASS(MeshRender, pixie::PxStrip)

 public:
  explicit MeshRender(double x = 0, double y = 0, int32_t colour = int32_t(0xFFFFFFFF));

  // The most entries a vector of the mesh grows to (32 MiB of numbers): the
  // counters are open to scripts, and an append at a counter set to 2^30
  // lengthened the vector to that, gigabytes at once. An append past it, or
  // at a counter below 0, is refused and told once for each mesh.
  static constexpr size_t kMaxEntries = size_t(1) << 22;

  int32_t vertex_count = 0;
  int32_t index_count = 0;

  int32_t build_vertex(double x, double y, double u = 0, double v = 0);
  void add_tri(int32_t a, int32_t b, int32_t c);
  void add_quad(int32_t a, int32_t b, int32_t c, int32_t d);
  void build_tri(double x1, double y1, double x2, double y2, double x3, double y3, double u1 = 0, double v1 = 0,
                 double u2 = 0, double v2 = 0, double u3 = 0, double v3 = 0);
  // Stores the second corner first: vertex n is P2, n + 1 is P1, then P3 and
  // P4; the triangles are (P1, P2, P3) and (P1, P3, P4).
  void build_quad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                  double u1 = 0, double v1 = 0, double u2 = 0, double v2 = 0, double u3 = 0, double v3 = 0,
                  double u4 = 0, double v4 = 0);
  void clear();

  void draw() override;
  void destroy() override;

 private:
  // The triangles that name existing vertices, when some do not.
  rt::Ref<prism::IntVector> drawable_;
  // Whether `last`, the last entry an append writes, may be written; told the first time it may not.
  bool fits(int64_t last, const char* counter, int32_t value);
  bool toldFull_ = false;
};

}  // namespace game
