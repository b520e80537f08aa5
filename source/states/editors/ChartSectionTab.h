// ChartSectionTab: the chart editor's "Section" tab. Its check boxes and
// steppers show the current section's settings (their changes reach the
// editor's widget events); its buttons copy, paste, clear, swap, duplicate
// from an earlier section, duet and mirror the section's notes and events.
//
// The edits themselves are plain functions of the chart, so that they can be
// run on any chart: a section's time window is [start of the section, start
// of the next), an event exactly at the next section's start belongs to the
// next. The copy buffer holds the copied section's own note lists (a paste
// writes what they hold at paste time) and, for each event of the section,
// [time, -1, copies of its records].
#pragma once

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Value.h"

namespace pixie {
class PxUICheckBox;
class PxUINumericStepper;
}  // namespace pixie

namespace game {

class ChartingState;

class PX_GAME_API ChartSectionTab {
 public:
  // Out of line: the widgets' classes are complete only there.
  explicit ChartSectionTab(ChartingState& editor);
  ~ChartSectionTab();

  // Builds the tab from the current section and adds it to the tab box.
  void addSectionUI();

  // The button actions on the editor's chart and current section.
  void copySection();
  void pasteSection();
  void clearSection();
  void swapSection();
  void copyLastSection();
  void duetNotes();
  void mirrorNotes();

  // --- the edits, on a chart (`song`) and a section index
  // The copy buffer of section `sec`.
  static rt::Ref<rt::Array> copy(const rt::Value& song, int32_t sec);
  // Appends the buffer into section `sec`, every time moved by `shift` ms.
  static void paste(const rt::Value& song, int32_t sec, const rt::Array* copied, double shift, bool notes, bool events);
  static void clear(const rt::Value& song, int32_t sec, bool notes, bool events);
  static void swap(const rt::Value& song, int32_t sec);
  static void duet(const rt::Value& song, int32_t sec);
  static void mirror(const rt::Value& song, int32_t sec);
  // Appends the section `count` places back (ahead for a negative count) into
  // the current one; false, changing nothing, when the count is 0 or either
  // section is missing.
  static bool copyLast(const rt::Value& song, int32_t curSec, int32_t count, double stepCrochet);

  rt::Ref<pixie::PxUICheckBox> check_copyNotes, check_copyEvents;
  rt::Ref<pixie::PxUINumericStepper> stepperCopyLast;

 private:
  ChartingState& ed;
};

}  // namespace game
