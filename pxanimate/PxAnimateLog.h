// The texture-atlas animation classes report bad input and misuse (a missing
// label, layer, symbol or animation, a broken atlas) in the engine log's
// error style and carry on; nothing is raised.
#pragma once

#include <string>

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"

namespace pxanimate {

inline void logError(const std::string& text) {
  if (pixie::PxG::log) pixie::PxG::log->error(rt::Value(text));
}

// A name in messages: the text, or "null".
inline std::string nameOrNull(const std::optional<std::string>& name) { return name ? *name : std::string("null"); }

}  // namespace pxanimate
