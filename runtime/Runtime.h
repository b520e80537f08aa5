// Runtime start-up: makes every runtime class known by name (its record is
// built on first lookup) and sets up the standard script classes. Programs
// then run the start-up lists of the libraries they use, such as
// pixie::PixieClasses::registerAll, so that all their classes are found too.
#pragma once

namespace rt {

class PX_RUNTIME_API Runtime {
 public:
  // Safe to call more than once.
  static void init();
};

}  // namespace rt
