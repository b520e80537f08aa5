// PxEngineSignals: how the engine's lower pieces (the tween and timer
// managers, atlases, the mouse and its event manager) hook into the
// engine-wide signals without reaching up to the signal front end the global
// facade holds. The facade installs the source once, at start-up; each call
// asks for the signal of the front end it holds at that moment. With no
// source installed (or no front end) there is no signal: an add or a remove
// does nothing, as it did when the pieces asked the facade for a missing one.
#pragma once

#include "runtime/Function.h"

namespace pixie {
class PxBaseSignal;
}

namespace pixie::engineSignals {

// The signals the lower pieces listen to. A listener of preStateCreate is
// handed the new state; one that takes no argument ignores it.
enum class Event { PreStateSwitch, PreStateCreate, PostGameStart };

using Source = PxBaseSignal* (*)(Event event);

// The one source; a later call replaces it, nullptr removes it.
PX_PIXIE_API void setSource(Source source);

// The signal of today's front end, or nullptr.
PX_PIXIE_API PxBaseSignal* get(Event event);
PX_PIXIE_API void add(Event event, const rt::Ref<rt::Function>& listener);
PX_PIXIE_API void remove(Event event, const rt::Ref<rt::Function>& listener);

}  // namespace pixie::engineSignals
