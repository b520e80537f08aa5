/*
 * Builds placed elements, from parts given by a caller or from an export record, and keeps their
 * derived state in step. The constructor, fromJSON and destroy all end up in set_bitmap and
 * set_matrix, so a change of piece drops the remembered frame and none of them leaves the matrix
 * null. The symbol parameters are held by reference and get a link back to the element made with
 * them.
 */
#include "pxanimate/animate/PxElement.h"

#include "pxanimate/PxAnimateLog.h"
#include "pxanimate/animate/PxKeyFrame.h"
#include "pxanimate/data/ExportViews.h"
#include "pxanimate/animate/ParentLink.h"
#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(PxElement, "pxanimate.animate.PxElement") {
  const rt::Value n;
  reflectParentLink(c, &PxElement::_parent);
  c.field("symbol", &PxElement::symbol)
      .property("bitmap", &PxElement::bitmap, nullptr, &PxElement::set_bitmap)
      .property("matrix", &PxElement::matrix, nullptr, &PxElement::set_matrix)
      .method("destroy", &PxElement::destroy)
      .method("toString", &PxElement::toString)
      .staticMethod("fromJSON", &PxElement::fromJSON)
      .constructor<std::optional<std::string>, rt::Ref<SymbolParameters>, rt::Ref<pixie::PxMatrix>>({n, n, n});
}

PxElement::PxElement(std::optional<std::string> bitmap_, rt::Ref<SymbolParameters> symbol_,
                     rt::Ref<pixie::PxMatrix> matrix_) {
  // Runs while the symbol is still null, so the first name marks nothing for redrawing.
  set_bitmap(std::move(bitmap_));
  symbol = std::move(symbol_);
  set_matrix(matrix_ ? std::move(matrix_) : rt::make<pixie::PxMatrix>());
  // Last: the symbol, which others may hold, names an element that is made.
  if (symbol) symbol->_parent = this;
}

PxElement::~PxElement() = default;

std::optional<std::string> PxElement::set_bitmap(std::optional<std::string> value) {
  // Has to compare before the move below overwrites the old name. Setting the same name again
  // marks nothing, but still drops the remembered frame.
  if (value != bitmap && symbol && symbol->get_cacheAsBitmap()) symbol->_renderDirty = true;
  bitmap = std::move(value);
  _frameCache = nullptr;
  _frameCacheStamp = 0;
  return bitmap;
}

// Null resets the present matrix in place, so anyone else holding that matrix sees the identity
// too. A matrix passed in is kept by reference, not copied. The argument is returned, so a reset
// gives null.
rt::Ref<pixie::PxMatrix> PxElement::set_matrix(rt::Ref<pixie::PxMatrix> value) {
  if (value) matrix = value;
  else if (matrix) matrix->identity();
  else matrix = rt::make<pixie::PxMatrix>();
  return value;
}

void PxElement::destroy() {
  _parent = nullptr;
  if (symbol) symbol->destroy();
  set_bitmap(std::nullopt);
  set_matrix(nullptr);
}

std::string PxElement::toString() const {
  return "{matrix: " + (matrix ? matrix->toString() : std::string("null")) + ", bitmap: " + nameOrNull(bitmap) + "}";
}

rt::Ref<PxElement> PxElement::fromJSON(const rt::Value& record) {
  if (!record.isRecord()) return nullptr;
  const view::Element e{{{record}}};
  const view::SymbolInstance si = e.get_SI();
  rt::Ref<SymbolParameters> params;
  rt::Value m3d;
  std::optional<std::string> piece;
  if (si) {
    params = rt::make<SymbolParameters>();
    params->instance = si.get_IN().value_or("");
    params->set_type(SymbolTs::fromText(si.get_ST()));
    const std::optional<std::string> lp = si.get_LP();
    params->set_loop(Loops::modeOf(lp));
    params->reverse = Loops::reversedOf(lp);
    params->set_firstFrame(si.get_FF());
    params->setColorEffect(AnimationData::fromColorJson(si.get_C()));
    params->name = si.get_SN();
    const view::View trp{si.get_TRP()};
    params->transformationPoint = rt::make<pixie::PxBasePoint>(trp.number("x"), trp.number("y"));
    params->set_filters(AnimationData::fromFilterJson(si.get_F()));
    m3d = si.get_M3D();
    piece = si.get_bitmap().get_N();
  } else {
    // The parameters stay null on this path: an atlas sprite is an element without a symbol.
    const view::AtlasSymbolInstance asi = e.get_ASI();
    m3d = asi.get_M3D();
    piece = asi.get_N();
  }
  const std::vector<double> m = AnimationData::matrixValues(m3d);
  // Six values are read without a check, so matrixValues has to give at least six whatever the
  // record held.
  return rt::make<PxElement>(piece, params, rt::make<pixie::PxMatrix>(m[0], m[1], m[2], m[3], m[4], m[5]));
}

}  // namespace pxanimate
