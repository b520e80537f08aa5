// How long a step of a test that drives a real window or program waits for
// the state it needs (an event in the window's queue, a frame that shows
// something, a journal line, a file): one generous limit, since on a machine
// busy at every core frames, starts and loads come many times slower than on
// an idle one. A step that reaches its state goes on at once; only a step
// that fails waits the limit out, so a slow machine makes a run slower,
// never red.
#pragma once

namespace pxtest {

inline constexpr double kPatience = 120;

}  // namespace pxtest
