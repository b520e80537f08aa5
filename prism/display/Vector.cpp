#include "prism/display/Vector.h"

#include <climits>

#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace prism {

namespace {
// A vector a script lengthens to a size it gives (a length, an index far
// past the end) is asked of its mod's room before the zeroes are made, not
// 16 GiB at once for a length of 2^31; once grown it counts as the script's.
template <class V>
void growForScript(V& v, int32_t to, const char* what) {
  if (to < 0 || size_t(to) <= v.data.size() || !rt::ScriptAccount::running()) return;
  rt::ScriptAccount::admitBuilt((size_t(to) - v.data.size()) * sizeof(typename decltype(v.data)::value_type), what);
}
template <class V>
void madeForScript(V& v) {
  rt::ScriptAccount::made(v, v.heldBytes());
}

template <class V, class C>
void bindVector(C& c, const char* lengthWhat, const char* setWhat) {
  c.property("length", &V::get_length,
             [lengthWhat](V& v, int32_t n) {
               const size_t before = v.data.size();
               growForScript(v, n, lengthWhat);
               v.set_length(n);
               if (v.data.size() > before) madeForScript(v);
               return n;
             })
      .method("get", &V::get)
      .method("set",
              [setWhat](V& v, int32_t i, typename decltype(V::data)::value_type value) {
                const size_t before = v.data.size();
                if (i < INT32_MAX) growForScript(v, i + 1, setWhat);
                v.set(i, value);
                if (v.data.size() > before) madeForScript(v);
              })
      .method("push", &V::push)
      .method("pop", &V::pop)
      .method("indexOf", &V::indexOf)
      .method("copy", &V::copy)
      .template constructor<>();
}
}  // namespace

size_t vectorHeldBytes(const rt::Object& object) noexcept {
  if (auto* v = object.as<FloatVector>()) return v->heldBytes();
  if (auto* v = object.as<IntVector>()) return v->heldBytes();
  if (auto* v = object.as<BoolVector>()) return v->heldBytes();
  return 0;
}

RT_REFLECT(FloatVector, "prism.FloatVector") { bindVector<FloatVector>(c, "FloatVector.length", "FloatVector.set"); }
RT_REFLECT(IntVector, "prism.IntVector") { bindVector<IntVector>(c, "IntVector.length", "IntVector.set"); }
RT_REFLECT(BoolVector, "prism.BoolVector") { bindVector<BoolVector>(c, "BoolVector.length", "BoolVector.set"); }

}  // namespace prism
