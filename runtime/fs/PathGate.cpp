#include "runtime/fs/PathGate.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_set>

#include "runtime/Exception.h"
#include "runtime/sys/Log.h"

namespace rt {

PathGate::Check PathGate::check = nullptr;
PathGate::Watch PathGate::watch = nullptr;
PathGate::Reach PathGate::reach = nullptr;
int32_t PathGate::depth_ = 0;
PathGate::Origin PathGate::origin_ = nullptr;

namespace {

PathGate::Decision decide(std::string_view path, PathGate::Access access) {
  if (PathGate::check) return PathGate::check(path, access);
  // A script's path with nothing to judge it would go through unseen.
  if (PathGate::scriptRunning())
    return {"access denied: " + std::string(path.substr(0, path.find('\0'))) + " (no file check is installed)", {}, false};
  return {{}, std::string(path), false};
}

}  // namespace

std::optional<GatedPath> PathGate::pass(std::string_view path, Access access) {
  Decision d = decide(path, access);
  if (!d.error.empty()) {
    RT_TRACE(d.error);
    return std::nullopt;
  }
  return GatedPath(std::string(path), std::move(d.real), access, d.resolved);
}

bool PathGate::allows(std::string_view path, Access access) { return pass(path, access).has_value(); }

GatedPath PathGate::require(std::string_view path, Access access) {
  Decision d = decide(path, access);
  if (!d.error.empty()) throw Exception(d.error);
  return GatedPath(std::string(path), std::move(d.real), access, d.resolved);
}

std::string PathGate::refusal(std::string_view path, Access access) {
  std::string why = decide(path, access).error;
  if (!why.empty()) RT_TRACE(why);
  return why;
}

bool PathGate::allowsNamed(const Value& v, std::initializer_list<std::string_view> extensions) {
  if (!v.isString()) return true;
  std::string_view text = v.asString();
  // The loaders judge the trimmed, lower-cased end of the text.
  size_t end = text.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string tail(text.substr(0, end));
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (std::string_view e : extensions)
    if (tail.ends_with(e)) return allows(text, Access::Read);
  return true;
}

PathGate::Origin PathGate::originOf(std::string_view file) {
  if (file.empty()) return none();
  // Few and small (one a script file), and kept: a function may outlive its script.
  static std::mutex lock;
  static std::unordered_set<std::string> kept;
  std::lock_guard<std::mutex> hold(lock);
  return &*kept.emplace(file).first;
}

void (*PathGate::uncaught)(const std::string& origin, const std::string& message) = nullptr;

void PathGate::reportUncaught(Origin origin, const char* message) {
  const std::string from = origin && !origin->empty() ? *origin : std::string("a script");
  if (uncaught) uncaught(from, message);
  else RT_TRACE(from + ": " + message);
}

const std::string PathGate::noOrigin_;

void PathGate::refuseCall(Origin callee) {
  if (reach(origin_, callee)) return;
  const std::string caller = origin_ && !origin_->empty() ? *origin_ : std::string("code of no file");
  const std::string text = "a function of " + (callee->empty() ? std::string("code of no file") : *callee) +
                           " cannot be called by " + caller + ", a script of another mod";
  RT_TRACE(text);
  throw Exception(text);
}

void PathGate::refuseWrite(const std::string& path) {
  Decision d = decide(path, Access::Write);
  if (!d.error.empty()) {
    RT_TRACE(d.error);
    throw Exception(d.error);
  }
}

}  // namespace rt
