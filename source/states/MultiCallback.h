// MultiCallback: a countdown of named one-shot callbacks. Each `add` hands out
// a function that counts once, however often it is called; when the last one
// handed out has been called, the final `callback` runs. Adding after that
// starts a new count, so the final callback can run again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Object.h"

namespace game {

class PX_GAME_API MultiCallback : public rt::Object {
  RT_CLASS(MultiCallback, rt::Object)

 public:
  explicit MultiCallback(rt::Ref<rt::Function> callback = nullptr, std::optional<std::string> logId = std::nullopt);
  ~MultiCallback() override;

  rt::Ref<rt::Function> callback;
  // Prefix of the log lines; none writes nothing.
  std::optional<std::string> logId;
  int32_t length = 0;
  int32_t numRemaining = 0;
  // Id to its one-shot function, while it has not fired.
  std::map<std::string, rt::Ref<rt::Function>> unfired;
  rt::Ref<rt::Array> fired = rt::make<rt::Array>();  // ids, in the order they fired

  // The function for a new entry; its id is "<count so far>:<id>".
  rt::Ref<rt::Function> add(const std::string& id = "untitled");
  rt::Ref<rt::Array> getFired() const;
  rt::Ref<rt::Array> getUnfired() const;
  void log(const std::string& message) const;

  // Where log lines go (the trace log unless replaced).
  static std::function<void(const std::string&)> logSink;

 private:
  void fire(const std::string& id);
  // Cleared when the countdown goes: a function still held by a pending load
  // then does nothing (the functions do not hold their countdown, which holds them).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
