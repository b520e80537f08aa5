// ConsoleWindow: the debugger's console: the output of the engine log and of
// the commands above a command line. A command's result shows as "> " and its
// value, a failure as its error text; the evaluator keeps running either way.
// The completion list offers the fields of the value before a dot, else every
// name a command can use; it opens as a word is typed. The overlay feeds the
// command line the stage's typed text and keys while it has the focus, and
// each frame `update` brings in the engine log's new entries.
#pragma once

#include <string>
#include <vector>

#include "pixie/system/debug/Window.h"
#include "pixie/system/debug/completion/CompletionList.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/text/TextField.h"

namespace pixie {

class PX_PIXIE_API ConsoleWindow : public Window {
  RT_CLASS(ConsoleWindow, Window)

 public:
  ConsoleWindow(double width = 400, double height = 200, rt::Ref<prism::Rectangle> bounds = nullptr);

  rt::Ref<prism::TextField> _output;
  rt::Ref<prism::TextField> _input;
  rt::Ref<CompletionList> completionList;
  std::string command;
  // The lines shown, oldest first; at most `maxLines` are kept. A text with
  // line breaks takes one line for each of its lines.
  std::vector<std::string> lines;
  int32_t maxLines = 200;
  // Past this a shown line is cut (the journal keeps the whole of it).
  static constexpr size_t kMaxLineBytes = 1000;
  // The engine log shown, and how many of its entries are shown already.
  rt::Ref<LogFrontEnd> log;
  uint64_t logShown = 0;
  // The command line takes the typed text and keys.
  bool focused = false;

  void update() override;
  void setFocus(bool value);
  // Typed text goes to the end of the command line.
  void typed(const std::string& text);
  // Backspace, Enter (submit, or accept the completion shown), Escape, Up
  // and Down (the completion list's selection).
  void keyDown(const prism::KeyboardEvent& event);

  // Runs the command, shows its result or its error, and clears the line.
  void submit();
  // Runs one command; the text shown for it.
  static std::string run(const std::string& command);
  void addLine(const std::string& text);
  void setCommand(const std::string& text);
  // Opens the completion list for the word at the end of the command.
  void complete();
  // The candidates for the end of a command line, and the word they are filtered by.
  static std::vector<std::string> candidates(const std::string& line, std::string& word);

 private:
  void applyCompletion(const std::string& item);
  // Places the output and the command line for the window's size; run
  // again when the size changed since.
  void layout();
  void showLines();
  void placeCompletion();
  void showCommand();
  int32_t laidOutWidth_ = -1, laidOutHeight_ = -1;
  // The command line before the word being completed, when the list opened.
  std::string completionHead_;
};

}  // namespace pixie
