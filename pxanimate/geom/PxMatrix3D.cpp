/*
 * Carries a 2D placement into and out of a 4 × 4 matrix through the six cells the two share.
 * concat2D goes through toMatrix, so the 2D matrix does the arithmetic and the result is written
 * back, with the other ten cells left as they were.
 */
#include "runtime/ClassBuilder.h"
#include "pxanimate/geom/PxMatrix3D.h"

namespace pxanimate {

RT_REFLECT(PxMatrix3D, "pxanimate.geom.PxMatrix3D") {
  c.method("clone", &PxMatrix3D::clone)
      .method("toMatrix", &PxMatrix3D::toMatrix)
      .method("concat2D", &PxMatrix3D::concat2D)
      .method("toString", &PxMatrix3D::describe)
      .staticMethod("fromMatrix", &PxMatrix3D::fromMatrix)
      .constructor<rt::Ref<prism::FloatVector>>({rt::Value()});
}

namespace {
// A null or short vector reads as 0, so without rawData toMatrix gives six zeros, not the
// identity.
double cell(const prism::FloatVector* v, size_t i) { return v && i < v->data.size() ? v->data[i] : 0; }
}  // namespace

rt::Ref<prism::Matrix3D> PxMatrix3D::clone() const {
  return rt::make<PxMatrix3D>(rawData ? rt::make<prism::FloatVector>(rawData->data) : nullptr);
}

rt::Ref<pixie::PxMatrix> PxMatrix3D::toMatrix() const {
  const prism::FloatVector* r = rawData.get();
  return rt::make<pixie::PxMatrix>(cell(r, 0), cell(r, 1), cell(r, 4), cell(r, 5), cell(r, 12), cell(r, 13));
}

rt::Ref<PxMatrix3D> PxMatrix3D::fromMatrix(const prism::Matrix* m) {
  if (!m) return rt::make<PxMatrix3D>();
  return rt::make<PxMatrix3D>(rt::make<prism::FloatVector>(
      std::vector<double>{m->a, m->b, 0, 0, m->c, m->d, 0, 0, 0, 0, 1, 0, m->tx, m->ty, 0, 1}));
}

void PxMatrix3D::concat2D(const prism::Matrix* m) {
  if (!m || !rawData) return;
  // Pads with zeros so that the writes below, up to index 13, stay inside the vector.
  if (rawData->data.size() < 16) rawData->data.resize(16, 0);
  rt::Ref<pixie::PxMatrix> own = toMatrix();
  own->concat(m);
  auto& d = rawData->data;
  d[0] = own->a, d[1] = own->b, d[4] = own->c, d[5] = own->d, d[12] = own->tx, d[13] = own->ty;
}

std::optional<std::string> PxMatrix3D::describe() const {
  if (!rawData) return std::nullopt;
  return prism::Matrix3D::toString();
}

}  // namespace pxanimate
