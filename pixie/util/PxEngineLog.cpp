#include "pixie/util/PxEngineLog.h"

namespace pixie::engineLog {

namespace {
// Constant-initialised, so a message sent while other files are still being
// initialised finds either no sink or the installed one, never garbage.
Sink g_sink = nullptr;
}  // namespace

void setSink(Sink sink) { g_sink = sink; }

void write(Level level, const rt::Value& data) {
  if (g_sink) g_sink(level, data);
}

}  // namespace pixie::engineLog
