#include "source/backend/ScriptMessages.h"

#include <cstdlib>
#include <unordered_set>

#include "keel/Application.h"
#include "keel/Window.h"
#include "runtime/sys/Log.h"
#include "source/backend/PlayHost.h"

namespace game {

std::function<void(const std::string&, int32_t)> ScriptMessages::screen;
std::function<void(const std::string&, const std::string&)> ScriptMessages::alert;
rt::Ref<pixie::PxText> (*ScriptMessages::lineMaker)(pixie::PxTypedGroup& lines) = nullptr;

namespace {
std::vector<std::string>& failures() {
  static std::vector<std::string> list;
  return list;
}
// The failures a box has shown in this run: a song started again (a restart,
// the next song of a week) loads the same broken scripts again, and the box
// would come back each time.
std::unordered_set<std::string>& shownFailures() {
  static std::unordered_set<std::string> shown;
  return shown;
}
constexpr size_t kRemembered = 512;
// A hostile mod may hold thousands: the box names this many, then counts the rest.
constexpr size_t kListed = 20;
}  // namespace

void ScriptMessages::loadFailed(const std::string& file, const std::string& text) {
  log(file, text);
  if (!shownFailures().count(text)) failures().push_back(text);
}

const std::vector<std::string>& ScriptMessages::pendingLoadFailures() noexcept { return failures(); }

void ScriptMessages::alertLoadFailures() {
  std::vector<std::string>& list = failures();
  if (list.empty()) return;
  std::string message;
  for (size_t i = 0; i < list.size() && i < kListed; ++i) message += list[i] + "\n";
  if (list.size() > kListed) message += "... and " + std::to_string(list.size() - kListed) + " more\n";
  std::string title = list.size() == 1 ? "Error on a script!" : std::to_string(list.size()) + " scripts failed to load";
  for (const std::string& text : list)
    if (shownFailures().size() < kRemembered) shownFailures().insert(text);
  list.clear();
  showAlert(message, title);
}

void ScriptMessages::showAlert(const std::string& message, const std::string& title) {
  if (alert) return alert(message, title);
  if (keel::Application* app = keel::Application::current())
    if (keel::Window* w = app->window()) w->alert(message, title);
}

rt::Ref<pixie::PxText> ScriptMessages::recycleLine(pixie::PxTypedGroup& lines) {
  return lineMaker ? lineMaker(lines) : nullptr;
}

void ScriptMessages::show(const std::string& text, int32_t color) {
  if (screen) screen(text, color);
  else if (PlayHost* play = PlayHost::running().get()) play->addTextToDebug(text, color);
  else RT_TRACE(text);
}

void ScriptMessages::log(const std::string& file, const std::string& text) {
  // A Lua position: "<chunk>:<line>:" somewhere before the message.
  size_t colon = text.find(':');
  while (colon != std::string::npos) {
    size_t end = colon + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end > colon + 1 && end < text.size() && text[end] == ':') {
      std::string chunk = text.substr(0, colon);
      size_t start = chunk.rfind(' ');
      size_t from = start == std::string::npos ? 0 : start + 1;
      std::string where = chunk.substr(from);
      // A script given as text names its chunk by its source: use the script's name.
      if (where.empty() || where.back() == ']' || where.find('"') != std::string::npos) {
        where = file;
        if (size_t open = chunk.rfind("[string "); open != std::string::npos) from = open;
      }
      int32_t line = std::atoi(text.c_str() + colon + 1);
      // The line starts with the position: the message says it only once.
      size_t rest = end + 1;
      // A TideScript position goes on with its column: the line is where it is placed.
      size_t column = rest;
      while (column < text.size() && text[column] >= '0' && text[column] <= '9') ++column;
      if (column > rest && column < text.size() && text[column] == ':') rest = column + 1;
      if (rest < text.size() && text[rest] == ' ') ++rest;
      rt::Log::trace(where, line, text.substr(0, from) + text.substr(rest));
      return;
    }
    colon = text.find(':', colon + 1);
  }
  rt::Log::trace(file, 0, text);
}

}  // namespace game
