/*
 * Turns a logged value into one line of text, the style's prefix followed by the element texts,
 * and keeps the latest lines in a bounded queue. Each level and each redirected trace line ends up
 * in advanced(), which either throws for its style or stores the entry. While traces are
 * redirected the global trace hook points into this object, so the hook saved at construction has
 * to be put back before the object goes.
 */
#include "pixie/system/frontEnds/LogFrontEnd.h"

#include "pixie/util/PxStringUtil.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

LogFrontEnd::LogFrontEnd() : _standardTraceFunction(rt::Log::hook()) {}

LogFrontEnd::~LogFrontEnd() {
  // The redirecting hook points at this front end.
  if (redirectTraces_) rt::Log::setHook(_standardTraceFunction);
}

bool LogFrontEnd::set_redirectTraces(bool redirect) {
  if (redirect)
    rt::Log::setHook([this](std::string_view, int32_t, std::string_view message) {
      processTraceData(rt::Value(std::string(message)));
    });
  else
    rt::Log::setHook(_standardTraceFunction);
  redirectTraces_ = redirect;
  return redirect;
}

void LogFrontEnd::advanced(const rt::Value& data, rt::Ref<LogStyle> style, bool) {
  if (!style) style = LogStyle::NORMAL;
  rt::Ref<rt::Array> array;
  if (data.isArray()) {
    array = rt::Ref<rt::Array>(data.asArray());
  } else {
    array = rt::make<rt::Array>();
    array->push(data);
  }
  // Messages logged while the program's statics are still being made find
  // no styles yet; they count as plain.
  if (style && style->throwException) rt::raise(style->toLogString(array.get()));
  std::string text = style ? style->prefix : std::string();
  for (size_t i = 0; i < array->items.size(); ++i) {
    if (i) text += ' ';
    const rt::Value& v = array->items[i];
    text += v.isNull() ? std::string("null") : PxStringUtil::valueText(v);
  }
  // Dropping the oldest first holds the queue at its limit: with 1000 entries kept, the next
  // message pushes out the first. A message that threw above is neither stored nor counted.
  if (entries.size() >= kMaxEntries) entries.pop_front();
  entries.push_back({style, std::move(text)});
  ++logged;
}

// The logged count stays, so it can be larger than the number of entries.
void LogFrontEnd::clear() { entries.clear(); }

void LogFrontEnd::processTraceData(const rt::Value& data, const rt::Value& posInfos) {
  auto array = rt::make<rt::Array>();
  // The data goes in as one element even when it is an array itself. Data D with customParams [x,
  // y] becomes [D, x, y].
  array->push(data);
  rt::Value extra = posInfos.isRecord() ? posInfos.get("customParams") : rt::Value();
  if (extra.isArray())
    for (const rt::Value& p : extra.asArray()->items) array->push(p);
  advanced(rt::Value(array), LogStyle::NORMAL, false);
}

bool LogFrontEnd::contains(const std::string& text) const {
  for (const auto& e : entries)
    if (e.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace pixie

using pixie::LogFrontEnd;

RT_REFLECT(LogFrontEnd, "pixie.system.frontEnds.LogFrontEnd") {
  using V = rt::Value;
  c.property("redirectTraces", &LogFrontEnd::get_redirectTraces, &LogFrontEnd::set_redirectTraces)
      .readonly("_standardTraceFunction",
                [](LogFrontEnd& f) {
                  // The returned function holds its own copy of the hook, so it does not depend on
                  // the front end staying alive.
                  rt::Log::Hook hook = f._standardTraceFunction;
                  return rt::Ref<rt::Function>(rt::fn([hook](rt::Args a) {
                    if (hook) hook({}, 0, a.empty() ? std::string("null") : a[0].toString());
                    return rt::Value();
                  }));
                })
      .method("add", &LogFrontEnd::add)
      .method("warn", &LogFrontEnd::warn)
      .method("error", &LogFrontEnd::error)
      .method("notice", &LogFrontEnd::notice)
      .method("advanced", &LogFrontEnd::advanced, {V(), V(false)})
      .method("clear", &LogFrontEnd::clear)
      .method("processTraceData", &LogFrontEnd::processTraceData, {V()})
      .constructor<>();
}
