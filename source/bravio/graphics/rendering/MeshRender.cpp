/*
 * Builds a triangle mesh in the strip's vertex, texture and index vectors and filters it before
 * drawing. Appends write at vertex_count and index_count, not at the vectors' ends, so both
 * counters must move together with the data. Vertex numbers are checked against the real vertices
 * when drawing, which lets triangles be added before their vertices.
 */
#include "source/bravio/graphics/rendering/MeshRender.h"

#include <string>
#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace game {

namespace {

// Writing at a position lets a counter that was set back overwrite old entries; one set ahead
// lengthens the vector up to it.
template <class V, class T>
void put(V& vec, size_t at, T value) {
  if (at >= vec.size()) vec.resize(at + 1);
  vec[at] = value;
}

}  // namespace

MeshRender::MeshRender(double x, double y, int32_t colour) : pixie::PxStrip(x, y) { makeGraphic(1, 1, colour); }

bool MeshRender::fits(int64_t last, const char* counter, int32_t value) {
  // The sign is tested before the unsigned cast. The highest vertex number that passes is 2097151,
  // whose last entry is 4194303.
  if (last >= 0 && uint64_t(last) < kMaxEntries) return true;
  if (!toldFull_) {
    toldFull_ = true;
    rt::ScriptAccount::tell(std::string("MeshRender: ") + counter + " " + std::to_string(value) +
                            " is outside the " + std::to_string(kMaxEntries) +
                            " entries a vector of the mesh may hold: nothing is appended there");
  }
  return false;
}

// Vertex k fills entries 2k and 2k + 1 of both vectors. The product is taken in 64 bits so that a
// large counter cannot overflow before the check. A refused append returns the unchanged counter.
int32_t MeshRender::build_vertex(double x, double y, double u, double v) {
  const size_t n = size_t(vertex_count);
  if (!vertices || !uvtData || !fits(2 * int64_t(vertex_count) + 1, "vertex_count", vertex_count)) return vertex_count;
  put(vertices->data, 2 * n, x);
  put(vertices->data, 2 * n + 1, y);
  put(uvtData->data, 2 * n, u);
  put(uvtData->data, 2 * n + 1, v);
  return vertex_count++;
}

void MeshRender::add_tri(int32_t a, int32_t b, int32_t c) {
  // Everything is checked before the first write, so a triangle is never stored in part.
  if (a < 0 || b < 0 || c < 0 || !indices || !fits(int64_t(index_count) + 2, "index_count", index_count)) return;
  const size_t m = size_t(index_count);
  put(indices->data, m, a);
  put(indices->data, m + 1, b);
  put(indices->data, m + 2, c);
  index_count += 3;
}

void MeshRender::add_quad(int32_t a, int32_t b, int32_t c, int32_t d) {
  add_tri(a, b, c);
  add_tri(a, c, d);
}

void MeshRender::build_tri(double x1, double y1, double x2, double y2, double x3, double y3, double u1, double v1,
                           double u2, double v2, double u3, double v3) {
  // Read first, because each successful append moves the counter.
  const int32_t n = vertex_count;
  build_vertex(x1, y1, u1, v1);
  build_vertex(x2, y2, u2, v2);
  build_vertex(x3, y3, u3, v3);
  add_tri(n, n + 1, n + 2);
}

void MeshRender::build_quad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                            double u1, double v1, double u2, double v2, double u3, double v3, double u4, double v4) {
  const int32_t n = vertex_count;
  build_vertex(x2, y2, u2, v2);
  build_vertex(x1, y1, u1, v1);
  build_vertex(x3, y3, u3, v3);
  build_vertex(x4, y4, u4, v4);
  // On an empty mesh this stores 1, 0, 2 and 1, 2, 3, sharing the edge from P1 to P3.
  add_tri(n + 1, n, n + 2);
  add_tri(n + 1, n + 2, n + 3);
}

// Empties the vectors in place, so the vector objects themselves stay the same.
void MeshRender::clear() {
  for (auto* v : {vertices.get(), uvtData.get()})
    if (v) v->data.clear();
  for (auto* v : {indices.get(), colors.get()})
    if (v) v->data.clear();
  vertex_count = 0;
  index_count = 0;
}

void MeshRender::draw() {
  if (!indices || !vertices) return PxStrip::draw();
  // The vertices really there (the vector may have been shortened by hand).
  const int32_t have = int32_t(vertices->data.size() / 2);
  const std::vector<int32_t>& all = indices->data;
  size_t t = 0;
  const size_t whole = all.size() - all.size() % 3;
  auto names = [&](size_t k) { return all[k] >= 0 && all[k] < have; };
  while (t < whole && names(t) && names(t + 1) && names(t + 2)) t += 3;
  // Reached with t at the end when every triangle is drawable and no odd entries trail, so the
  // usual mesh is drawn without a copy.
  if (t == all.size()) return PxStrip::draw();
  if (!drawable_) drawable_ = rt::make<prism::IntVector>();
  // Copies the good run, then the good triangles after it. With 3 vertices and indices 0, 1, 2, 1,
  // 2, 3, t stops at 3 and 0, 1, 2 is drawn.
  drawable_->data.assign(all.begin(), all.begin() + std::ptrdiff_t(t));
  for (; t < whole; t += 3)
    if (names(t) && names(t + 1) && names(t + 2)) drawable_->data.insert(drawable_->data.end(), &all[t], &all[t] + 3);
  // The base class draws whatever `indices` holds, so the filtered list takes its place for the
  // call. Swapping back matters: later appends must reach the full list.
  std::swap(indices, drawable_);
  PxStrip::draw();
  std::swap(indices, drawable_);
}

void MeshRender::destroy() {
  drawable_ = nullptr;
  PxStrip::destroy();
}

}  // namespace game

using game::MeshRender;

RT_REFLECT(MeshRender, "bravio.graphics.rendering.MeshRender") {
  using V = rt::Value;
  c.field("vertex_count", &MeshRender::vertex_count)
      .field("index_count", &MeshRender::index_count)
      .method("build_vertex", &MeshRender::build_vertex, {V(0.0), V(0.0)})
      .method("add_tri", &MeshRender::add_tri)
      .method("add_quad", &MeshRender::add_quad)
      .method("build_tri", &MeshRender::build_tri, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)})
      .method("build_quad", &MeshRender::build_quad, {V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0), V(0.0)})
      .method("clear", &MeshRender::clear)
      .constructor<double, double, int32_t>({V(0.0), V(0.0), V(int32_t(0xFFFFFFFF))});
}
