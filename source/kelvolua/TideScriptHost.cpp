#include "source/kelvolua/TideScriptHost.h"

#include <chrono>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/ModBudget.h"
#include "source/backend/ModBudgets.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/Printer.h"

namespace game {

TideScriptHost::TideScriptHost(const std::string& path) : ScriptHost(Language::TideScript, path) {}

TideScriptHost::~TideScriptHost() { release(); }

std::string TideScriptHost::describe(const tidekit::VUzirudException& e, const std::string& source) {
  rt::Value record = e.record();
  auto* err = record.objectAs<tidescriptBase::Error>();
  if (!err) {
    // A failure of the runtime (a method or field the object lacks, a
    // refusal, a thrown value) carries no record: the evaluator noted the
    // place it had reached as the failure left the script.
    const std::vector<std::string>& frames = e.toException().stack();
    return frames.empty() ? e.get_message() : frames.front() + ": " + e.get_message();
  }
  if (err->pmin < 0 || size_t(err->pmin) > source.size()) return e.get_message();
  size_t lineStart = source.rfind('\n', err->pmin == 0 ? 0 : size_t(err->pmin) - 1);
  lineStart = lineStart == std::string::npos || err->pmin == 0 ? 0 : lineStart + 1;
  const int32_t column = int32_t(size_t(err->pmin) - lineStart) + 1;
  std::string head = err->origin.toString() + ":" + std::to_string(err->line) + ":";
  std::string text = e.get_message();
  if (text.rfind(head, 0) == 0) return head + std::to_string(column) + ":" + text.substr(head.size());
  return text;
}

std::optional<std::string> TideScriptHost::start() {
  script_ = rt::make<TideScript>(rt::Value(), get_origin());
  source_ = script_->script;
  if (memoryPassed()) return stoppedText("its top level " + memoryMessage());
  if (script_->parsingException) return describe(*script_->parsingException, source_);
  if (script_->lastReportedTime < 0) return get_origin() + ": the file cannot be read";
  return std::nullopt;
}

bool TideScriptHost::defines(std::string_view name) { return script_ && script_->exists(name); }

ScriptCall TideScriptHost::call(std::string_view function, rt::Args args) {
  ScriptCall out;
  if (!script_) {
    out.succeeded = false;
    return out;
  }
  rt::Ref<TideScript> keep = script_;
  rt::ModBudget* budget = keep->interp ? keep->interp->budget.budget() : nullptr;
  // Its mod's scripts took their share of the frame time: it runs no more.
  if (budget && budget->stopped()) {
    out.errors.push_back(stoppedText(std::string(function) + " " + budget->timeText()));
    out.succeeded = false;
    stop();
    return out;
  }
  rt::PathGate::Script running(keep->sandboxOrigin);
  rt::Ref<tidekit::CallResult> r = keep->call(std::string(function), args);
  out.succeeded = r->succeeded;
  out.returnValue = r->returnValue;
  for (const rt::Value& e : r->exceptions->items)
    if (auto* x = e.objectAs<tidekit::VUzirudException>()) out.errors.push_back(describe(*x, source_));
  // A script that holds more than its share of memory runs no more: it is
  // stopped, and what it held goes with it. The stop comes first, as what
  // the player is told, with the place its code was stopped at.
  if (memoryPassed()) {
    std::string text = stoppedText(std::string(function) + " " + memoryMessage());
    if (!out.errors.empty()) text += " (" + out.errors.front() + ")";
    out.errors.insert(out.errors.begin(), text);
    out.succeeded = false;
    stop();
    return out;
  }
  // Calls that take more than their share of the game's time, with the rest
  // of the mod's, stop the script (each run alone stays within its budget,
  // so a slow onUpdate would not).
  if (const double used = keep->lastReportedCallTime; used > 0 && budget &&
      budget->spent(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(), used)) {
    out.errors.push_back(stoppedText(std::string(function) + " " + budget->timeText()));
    out.succeeded = false;  // so that the message is shown
    stop();
  }
  return out;
}

bool TideScriptHost::memoryPassed() const {
  return script_ && script_->interp && script_->interp->memoryExceeded();
}

std::string TideScriptHost::memoryMessage() const {
  const tidescriptBase::Interp* in = script_ ? script_->interp.get() : nullptr;
  if (in && in->modMemoryExceeded() && in->budget.budget()) return in->budget.budget()->memoryText();
  return "used more than " + std::to_string(tidekit::VUzirud::memoryLimit >> 20) + " MiB of memory and was stopped";
}

std::string TideScriptHost::stoppedText(const std::string& what) const {
  return "Script " + get_origin() + " was stopped: " + what;
}

void TideScriptHost::set(std::string_view name, const rt::Value& value) {
  if (!script_) return;
  try {
    script_->set(std::string(name), value);
  } catch (const rt::Exception&) {
    // A name the script refuses (a reserved word) stays undefined there.
  }
}

void TideScriptHost::release() {
  if (rt::Ref<TideScript> s = std::move(script_)) s->destroy();
}

void TideScriptHost::install() {
  // Scripts name the game's classes: the program registers every one first.
  TideScript::install();
  ModBudgets::install();
  registerFactory(Language::TideScript, [](const std::string& path) -> rt::Ref<ScriptHost> {
    return rt::make<TideScriptHost>(path);
  });
}

RT_REFLECT(TideScriptHost, "kelvolua.TideScriptHost") { c.readonly("script", &TideScriptHost::get_script); }

}  // namespace game
