// PxEngineLog: how the engine's lower pieces (frames, fonts, groups, saves,
// paths, tile maps, the console) hand a warning or an error to the engine
// log without reaching up to the global facade that owns it. The facade
// installs the sink once, at start-up, and routes each message to the log
// it holds at that moment; with no sink installed (or no log) a message is
// dropped, as the log itself drops what it does not throw.
#pragma once

#include "runtime/Value.h"

namespace pixie::engineLog {

enum class Level { Warning, Error, Console };

using Sink = void (*)(Level level, const rt::Value& data);

// The one sink; a later call replaces it, nullptr removes it.
PX_PIXIE_API void setSink(Sink sink);

PX_PIXIE_API void write(Level level, const rt::Value& data);
inline void warn(const rt::Value& data) { write(Level::Warning, data); }
inline void error(const rt::Value& data) { write(Level::Error, data); }

}  // namespace pixie::engineLog
