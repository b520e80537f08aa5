// LogFrontEnd: the engine log. This program has no log window, so a message
// is normalised and dropped, unless its style asks for an exception, in which
// case the formatted message is thrown. It can also take over the trace hook,
// so that trace lines go into the log instead of standard output.
//
// The last messages are kept in memory (`entries`, `logged` counting every
// one): the debugger's console shows them in a debug start; a normal start
// never shows or reads them.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "pixie/system/debug/log/LogStyle.h"
#include "runtime/Object.h"
#include "runtime/Value.h"
#include "runtime/sys/Log.h"

namespace pixie {

class PX_PIXIE_API LogFrontEnd : public rt::Object {
  RT_CLASS(LogFrontEnd, rt::Object)

 public:
  LogFrontEnd();
  ~LogFrontEnd() override;

  // The trace hook as it was when the front end was made.
  rt::Log::Hook _standardTraceFunction;

  bool get_redirectTraces() const { return redirectTraces_; }
  bool set_redirectTraces(bool redirect);

  void add(const rt::Value& data) { advanced(data, LogStyle::NORMAL, false); }
  void warn(const rt::Value& data) { advanced(data, LogStyle::WARNING, true); }
  void error(const rt::Value& data) { advanced(data, LogStyle::ERROR, true); }
  void notice(const rt::Value& data) { advanced(data, LogStyle::NOTICE, false); }
  // A value that is not an array is logged as a one-element array. Throws
  // the style's log string when the style says so; the fire-once flag has no
  // effect, as nothing is shown.
  void advanced(const rt::Value& data, rt::Ref<LogStyle> style = nullptr, bool fireOnce = false);
  void clear();
  // The data followed by the position's `customParams`, logged as NORMAL.
  void processTraceData(const rt::Value& data, const rt::Value& posInfos = {});

  struct Entry {
    rt::Ref<LogStyle> style;
    // The prefix and the element texts, not escaped.
    std::string text;
  };
  // The last messages, oldest first, at most kMaxEntries.
  std::deque<Entry> entries;
  static constexpr size_t kMaxEntries = 1000;
  // Every message logged so far, also those no longer kept.
  uint64_t logged = 0;
  bool contains(const std::string& text) const;

 private:
  bool redirectTraces_ = false;
};

}  // namespace pixie
