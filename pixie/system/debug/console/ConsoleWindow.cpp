#include "pixie/system/debug/console/ConsoleWindow.h"

#include <algorithm>
#include <cctype>

#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/GraphicConsole.h"
#include "pixie/system/debug/console/ConsoleUtil.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/Log.h"

namespace pixie {

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A byte inside a UTF-8 sequence, not its first: a text is cut before its character.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The word at the end of a command line: the one being completed.
size_t wordStart(const std::string& line) {
  size_t start = line.size();
  while (start > 0 && isNameChar(line[start - 1])) --start;
  return start;
}

}  // namespace

ConsoleWindow::ConsoleWindow(double width, double height, rt::Ref<prism::Rectangle> bounds)
    : Window("Console", rt::make<GraphicConsole>(0, 0), width, height, true, std::move(bounds)) {
  rt::Constructing keep(*this);
  _output = DebuggerUtil::createTextField(2, HEADER_HEIGHT + 2);
  _output->set_multiline(true);
  _output->set_autoSize("none");
  _input = DebuggerUtil::createTextField(2, 0, 0xFFFFFF80);
  _input->set_autoSize("none");
  addChild(_output);
  addChild(_input);
  completionList = rt::make<CompletionList>(5);
  addChild(completionList);
  completionList->completed = rt::make<rt::NativeFunction>([this](rt::Args a) {
    if (!a.empty() && a[0].isString()) applyCompletion(a[0].asString());
    return rt::Value();
  });
  layout();
}

void ConsoleWindow::layout() {
  laidOutWidth_ = _width;
  laidOutHeight_ = _height;
  _output->set_width(_width - 4);
  _output->set_height(std::max(0, _height - HEADER_HEIGHT - 22));
  _input->y = _height - 18;
  _input->set_width(_width - 4);
  _input->set_height(16);
  placeCompletion();
  showLines();
  showCommand();
}

std::string ConsoleWindow::run(const std::string& text) {
  try {
    return "> " + ConsoleUtil::runCommand(text).toString();
  } catch (const std::exception& e) {
    return ConsoleUtil::failureText(e);
  }
}

void ConsoleWindow::submit() {
  if (command.empty()) return;
  const std::string result = run(command);
  addLine(command);
  addLine(result);
  // Also in the program's journal, where a session can be read back.
  rt::Log::trace("", 0, "Console: " + command + "\n" + result);
  setCommand("");
}

void ConsoleWindow::placeCompletion() {
  // Above the command line; below it where above would leave the stage (a
  // short console at the top).
  completionList->setY(_input->y);
  const double top = _bounds ? _bounds->y : 0;
  if (y + completionList->y < top) completionList->y = _input->y + _input->get_height();
}

void ConsoleWindow::addLine(const std::string& text) {
  // Each line of a text with line breaks on its own, so that what came last
  // is what shows; only the last lines that are kept are taken. A line longer
  // than any window is cut, so that it does not weigh on every later line shown.
  const size_t keep = size_t(std::max(maxLines, 1));
  size_t from = 0;
  for (size_t at = text.size(), breaks = 0; at-- > 0;)
    if (text[at] == '\n' && ++breaks == keep) {
      from = at + 1;
      break;
    }
  for (;;) {
    const size_t to = text.find('\n', from), end = to == std::string::npos ? text.size() : to;
    std::string line = text.substr(from, std::min(end - from, kMaxLineBytes + 1));
    if (end - from > kMaxLineBytes) {
      size_t cut = kMaxLineBytes;
      while (cut > 0 && continues(line[cut])) --cut;
      line.resize(cut);
      line += "...";
    }
    lines.push_back(std::move(line));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  if (lines.size() > keep) lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(lines.size() - keep));
  showLines();
}

void ConsoleWindow::showLines() {
  // The newest lines that fit, at the debugger font's line height.
  size_t fit = size_t(std::max(1.0, _output->get_height() / 15.0));
  std::string text;
  for (size_t i = lines.size() > fit ? lines.size() - fit : 0; i < lines.size(); ++i)
    text += (text.empty() ? "" : "\n") + lines[i];
  _output->set_text(text);
}

void ConsoleWindow::setCommand(const std::string& text) {
  command = text;
  showCommand();
}

void ConsoleWindow::showCommand() {
  // A bar after the text marks the line that takes the keys.
  const std::string line = focused ? command + "|" : command;
  _input->set_text(line);
  // A line wider than the field shows its end, where the typing goes: the
  // characters of its start are left out, as many as it is too wide by.
  const double room = _input->get_width() - 4;
  double wide = _input->get_textWidth();
  if (room <= 0 || wide <= room) return;
  std::vector<size_t> starts;  // where each character begins
  for (size_t i = 0; i < line.size(); ++i)
    if (!continues(line[i])) starts.push_back(i);
  size_t drop = std::min(starts.size() - 1, size_t(double(starts.size()) * (1 - room / wide)));
  for (;;) {
    _input->assignText(line.substr(starts[drop]));
    wide = _input->get_textWidth();
    if (wide <= room || drop + 1 >= starts.size()) break;
    // Fonts not of one width: one more step by what is still too much.
    drop = std::min(starts.size() - 1, drop + std::max<size_t>(1, size_t(double(starts.size() - drop) * (1 - room / wide))));
  }
}

void ConsoleWindow::setFocus(bool value) {
  if (focused == value) return;
  focused = value;
  if (!focused && completionList->visible) completionList->close();
  showCommand();
}

void ConsoleWindow::update() {
  // Resized by its handle since the last frame.
  if (_width != laidOutWidth_ || _height != laidOutHeight_) layout();
  else if (completionList->visible) placeCompletion();  // the window may have been dragged
  if (!log || log->logged == logShown) return;
  const uint64_t fresh = std::min<uint64_t>(log->logged - logShown, log->entries.size());
  logShown = log->logged;
  for (size_t i = log->entries.size() - size_t(fresh); i < log->entries.size(); ++i) addLine(log->entries[i].text);
}

void ConsoleWindow::typed(const std::string& text) {
  // Line breaks and other control characters do not belong on one line.
  std::string clean;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32) clean += c;
  if (clean.empty()) return;
  setCommand(command + clean);
  complete();
}

void ConsoleWindow::keyDown(const prism::KeyboardEvent& event) {
  const int32_t code = event.keyCode;
  if (completionList->visible && (code == 13 || code == 27 || code == 38 || code == 40)) {
    // Enter on a word typed in full runs the command: there is nothing left to complete.
    const rt::Value selected = completionList->items ? completionList->items->get(size_t(std::max(0, completionList->selectedIndex))) : rt::Value();
    if (!(code == 13 && selected.isString() && selected.asString() == command.substr(wordStart(command)))) {
      completionList->onKeyDown(event);
      return;
    }
    completionList->close();
  }
  if (code == 13) {
    submit();
  } else if (code == 8 && !command.empty()) {
    // One character: the bytes of a UTF-8 sequence go together.
    size_t cut = command.size() - 1;
    while (cut > 0 && continues(command[cut])) --cut;
    setCommand(command.substr(0, cut));
    complete();
  }
}

std::vector<std::string> ConsoleWindow::candidates(const std::string& line, std::string& word) {
  const size_t start = wordStart(line);
  word = line.substr(start);
  if (start > 0 && line[start - 1] == '.') {
    size_t head = start - 1;
    while (head > 0 && (isNameChar(line[head - 1]) || line[head - 1] == '.')) --head;
    try {
      return ConsoleUtil::getFields(ConsoleUtil::runCommand(line.substr(head, start - 1 - head)));
    } catch (const std::exception&) {
      return {};
    }
  }
  return ConsoleUtil::interp ? ConsoleUtil::interp->getGlobals() : std::vector<std::string>{};
}

void ConsoleWindow::complete() {
  const size_t start = wordStart(command);
  const bool afterDot = start > 0 && command[start - 1] == '.';
  // Nothing to complete: no word begun, or a number.
  if ((start == command.size() && !afterDot) || (start < command.size() && std::isdigit(static_cast<unsigned char>(command[start])))) {
    if (completionList->visible) completionList->close();
    return;
  }
  const std::string head = command.substr(0, start);
  if (completionList->visible && head == completionHead_) {
    completionList->set_filter(command.substr(start));
    return;
  }
  // Another value before the dot, or a new word: fresh candidates.
  if (completionList->visible) completionList->close();
  completionHead_ = head;
  std::string word;
  auto items = rt::make<rt::Array>();
  for (const std::string& n : candidates(command, word)) items->push(rt::Value(n));
  completionList->show(_input->x, items);
  placeCompletion();
  completionList->set_filter(word);
}

void ConsoleWindow::applyCompletion(const std::string& item) {
  setCommand(command.substr(0, wordStart(command)) + item);
}

}  // namespace pixie

using pixie::ConsoleWindow;
using C = pixie::ConsoleWindow;

RT_REFLECT(ConsoleWindow, "pixie.system.debug.console.ConsoleWindow") {
  c.field("_output", &C::_output)
      .field("_input", &C::_input)
      .field("completionList", &C::completionList)
      .field("command", &C::command)
      .field("lines", &C::lines)
      .field("maxLines", &C::maxLines)
      .method("submit", &C::submit)
      .method("addLine", &C::addLine)
      .method("setCommand", &C::setCommand)
      .method("complete", &C::complete)
      .constructor<double, double, rt::Ref<prism::Rectangle>>({rt::Value(400.0), rt::Value(200.0), rt::Value()});
}
