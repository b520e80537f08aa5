// ChartWidgetEvents: what the chart editor's boxes, steppers and text fields
// without an action of their own do when the user changes them. They report
// to the screen's widget events; this tells them apart (check boxes by their
// label, steppers by name, text fields by which field they are) and writes
// the change straight into the chart, the current section, the selected
// entry, the song clock or a track's volume, then redraws what shows it.
//
// The strum-time field is the exception: a time is taken on Enter or when
// the field loses the focus, not at every keystroke, and only a finite time
// of 0 or more inside the chart's sections; other text brings the entry's
// time back into the field. A note whose new time lies in another section
// moves into that section's notes and stays selected.
//
// A number typed into a stepper beyond its range is held to the range, and
// the status line says so ("Song BPM: 99999 is above 400, the highest it
// takes: 400 is used").
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {
class PxUINumericStepper;
}

namespace game {

class ChartingState;

class PX_GAME_API ChartWidgetEvents {
 public:
  explicit ChartWidgetEvents(ChartingState& editor) : ed(editor) {}

  // One widget event: its name and the widget it came from.
  void getEvent(const std::string& id, const rt::Ref<rt::Object>& sender);
  // Hooks the strum-time field's Enter and focus loss and the steppers'
  // fields (after the tabs are built); `detach` undoes it.
  void attach();
  void detach();
  // Takes the strum-time field's text as the selected entry's time, or shows the entry's time again.
  void applyStrumTime();
  // The time a strum-time text stands for: a finite number of 0 or more, the whole text; negative when none.
  static double parseStrumTime(const std::string& text);
  // What the status line says of a number typed into a stepper named `what`
  // that takes `lo` to `hi`; empty when the number is inside or is no number.
  static std::string outOfRange(const std::string& what, const std::string& typed, double lo, double hi);

 private:
  // The steppers whose typed numbers are told when held to their range, with their names.
  std::vector<std::pair<pixie::PxUINumericStepper*, const char*>> namedSteppers() const;
  void checkBox(const std::string& label, bool checked);
  void stepper(const std::string& name, double value);
  // The song clock's tempo changes built again from the sections.
  void tempoMapChanged();
  // The current section's notes and waveform drawn again at the tempo now in force.
  void redrawAtTempo();
  void inputText(const rt::Object* field, const std::string& text);
  ChartingState& ed;
};

}  // namespace game
