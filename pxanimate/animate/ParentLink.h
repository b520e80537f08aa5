// The link from a piece of the symbol tree (a key frame's element, a layer's
// key frame, a timeline's layer, ...) up to what holds it. The holder owns
// the piece, not the other way round, so the link names it weakly: it reads
// as null once the holder is gone, also where a script wrote it (a key frame
// or layer made for the write alone is freed at once) or where the piece left
// its holder and outlived it.
#pragma once

#include <cstddef>
#include <functional>

#include "runtime/ClassBuilder.h"
#include "runtime/Weak.h"

namespace pxanimate {

// Reflects `member` as the field "_parent": read as the holder or null,
// written with a holder of its kind or null; through `setter` (also the
// method "set__parent") where the class has one.
template <class C, class P, class S = std::nullptr_t>
rt::ClassBuilder<C>& reflectParentLink(rt::ClassBuilder<C>& c, rt::Weak<P> C::*member, S setter = nullptr) {
  rt::PropertyInfo& p = c.info().addProperty("_parent", false);
  p.rawGet = [member](rt::Object* o) { return rt::ValueTraits<P*>::to((static_cast<C*>(o)->*member).get()); };
  p.rawSet = [member](rt::Object* o, const rt::Value& v) {
    static_cast<C*>(o)->*member = rt::ValueTraits<rt::Ref<P>>::from(v);
  };
  if constexpr (!std::is_null_pointer_v<S>) {
    p.setter = [setter](rt::Object* o, const rt::Value& v) {
      std::invoke(setter, *static_cast<C*>(o), rt::ValueTraits<P*>::from(v));
    };
    c.method("set__parent", setter);
  }
  return c;
}

}  // namespace pxanimate
