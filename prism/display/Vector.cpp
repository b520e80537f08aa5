#include "prism/display/Vector.h"

#include "runtime/ClassBuilder.h"

namespace prism {

namespace {
template <class V, class C>
void bindVector(C& c) {
  c.property("length", &V::get_length, &V::set_length)
      .method("get", &V::get)
      .method("set", &V::set)
      .method("push", &V::push)
      .method("pop", &V::pop)
      .method("indexOf", &V::indexOf)
      .method("copy", &V::copy)
      .template constructor<>();
}
}  // namespace

RT_REFLECT(FloatVector, "prism.FloatVector") { bindVector<FloatVector>(c); }
RT_REFLECT(IntVector, "prism.IntVector") { bindVector<IntVector>(c); }
RT_REFLECT(BoolVector, "prism.BoolVector") { bindVector<BoolVector>(c); }

}  // namespace prism
