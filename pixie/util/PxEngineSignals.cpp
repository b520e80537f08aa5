#include "pixie/util/PxEngineSignals.h"

#include "pixie/util/PxSignal.h"

namespace pixie::engineSignals {

namespace {
// Constant-initialised, so a piece made while other files are still being
// initialised finds either no source or the installed one, never garbage.
Source g_source = nullptr;
}  // namespace

void setSource(Source source) { g_source = source; }

PxBaseSignal* get(Event event) { return g_source ? g_source(event) : nullptr; }

void add(Event event, const rt::Ref<rt::Function>& listener) {
  if (PxBaseSignal* s = get(event)) s->add(listener);
}

void remove(Event event, const rt::Ref<rt::Function>& listener) {
  if (PxBaseSignal* s = get(event)) s->remove(listener);
}

}  // namespace pixie::engineSignals
