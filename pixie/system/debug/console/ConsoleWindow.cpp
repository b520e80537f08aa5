#include "pixie/system/debug/console/ConsoleWindow.h"

#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/GraphicConsole.h"
#include "pixie/system/debug/console/ConsoleUtil.h"
#include "runtime/Exception.h"
#include "tidescript/Syntax.h"

namespace pixie {

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

ConsoleWindow::ConsoleWindow(double width, double height, rt::Ref<prism::Rectangle> bounds)
    : Window("Console", rt::make<GraphicConsole>(0, 0), width, height, true, std::move(bounds)) {
  rt::Borrow keep(*this);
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
  _output->set_width(_width - 4);
  _output->set_height(std::max(0, _height - HEADER_HEIGHT - 22));
  _input->y = _height - 18;
  _input->set_width(_width - 4);
  _input->set_height(16);
  completionList->setY(_input->y);
}

std::string ConsoleWindow::run(const std::string& text) {
  try {
    return "> " + ConsoleUtil::runCommand(text).toString();
  } catch (const rt::Exception& e) {
    rt::Value caught = tidescript::caughtValue(e);
    return caught.isNull() ? e.message() : caught.toString();
  }
}

void ConsoleWindow::submit() {
  if (command.empty()) return;
  addLine(command);
  addLine(run(command));
  setCommand("");
}

void ConsoleWindow::addLine(const std::string& line) {
  lines.push_back(line);
  if (lines.size() > size_t(std::max(maxLines, 1))) lines.erase(lines.begin());
  // The newest lines that fit, at the debugger font's line height.
  size_t fit = size_t(std::max(1.0, _output->get_height() / 15.0));
  std::string text;
  for (size_t i = lines.size() > fit ? lines.size() - fit : 0; i < lines.size(); ++i)
    text += (text.empty() ? "" : "\n") + lines[i];
  _output->set_text(text);
}

void ConsoleWindow::setCommand(const std::string& text) {
  command = text;
  _input->set_text(command);
}

std::vector<std::string> ConsoleWindow::candidates(const std::string& line, std::string& word) {
  size_t start = line.size();
  while (start > 0 && isNameChar(line[start - 1])) --start;
  word = line.substr(start);
  if (start > 0 && line[start - 1] == '.') {
    size_t head = start - 1;
    while (head > 0 && (isNameChar(line[head - 1]) || line[head - 1] == '.')) --head;
    try {
      return ConsoleUtil::getFields(ConsoleUtil::runCommand(line.substr(head, start - 1 - head)));
    } catch (const rt::Exception&) {
      return {};
    }
  }
  return ConsoleUtil::interp ? ConsoleUtil::interp->getGlobals() : std::vector<std::string>{};
}

void ConsoleWindow::complete() {
  std::string word;
  auto items = rt::make<rt::Array>();
  for (const std::string& n : candidates(command, word)) items->push(rt::Value(n));
  if (!completionList->visible) completionList->show(_input->x, items);
  completionList->set_filter(word);
}

void ConsoleWindow::applyCompletion(const std::string& item) {
  size_t start = command.size();
  while (start > 0 && isNameChar(command[start - 1])) --start;
  setCommand(command.substr(0, start) + item);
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
