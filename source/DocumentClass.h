// DocumentClass: a `Main` made by class name inside a given container (the
// start-up path makes its Main through Main.main instead).
#pragma once

#include "source/Main.h"

namespace game {

class PX_GAME_API DocumentClass : public Main {
  RT_CLASS(DocumentClass, Main)

 public:
  explicit DocumentClass(prism::DisplayObjectContainer* container);
};

}  // namespace game
