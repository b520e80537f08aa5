// Binds a field of a scoreboard a class owns by value under the owner's own
// name for it, read and written in place, as the owner's own fields are.
#pragma once

#include "runtime/ClassBuilder.h"
#include "source/states/Scoreboard.h"

namespace game {

template <class Owner, class M>
void bindBoardField(rt::ClassBuilder<Owner>& c, const char* name, Scoreboard Owner::*board, M Scoreboard::*ptr) {
  rt::PropertyInfo& p = c.info().addProperty(name, false);
  p.rawGet = [board, ptr](rt::Object* o) { return rt::ValueTraits<M>::to(static_cast<Owner*>(o)->*board.*ptr); };
  p.rawSet = [board, ptr](rt::Object* o, const rt::Value& v) {
    static_cast<Owner*>(o)->*board.*ptr = rt::ValueTraits<M>::from(v);
  };
}

}  // namespace game
