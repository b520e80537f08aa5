/*
 * Fills the list of event kinds from text files on disk, builds the widgets that show it, and
 * edits the records inside the selected event entry. addEventsUI runs first: it appends the kinds
 * found on disk to ed.eventStuff and wires the widgets to the action methods. Those actions write
 * straight into the chart's own arrays through ed.curSelectedNote, with ed.curEventSelected as the
 * index of the shown record, and then have the grid redrawn. The drop-down reports a position in
 * ed.eventStuff, so that list must keep its order once the widgets exist.
 */
#include "source/states/editors/ChartEventsTab.h"

#include <algorithm>
#include <set>

#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/states/editors/ChartGrid.h"
#include "source/states/editors/ChartPlacement.h"
#include "source/states/editors/ChartingState.h"

namespace game {

using rt::Value;

namespace {

// An event entry is [time, records] and a note is [time, lane, sustain, ...], so a null third slot
// tells them apart. With nothing selected the value is no array and the answer is false, which
// lets removeEvent and addEvent do without a null test of their own.
bool isEventEntry(const Value& entry) { return entry.isArray() && entry.at(2).isNull(); }

bool endsWith(const std::string& s, const std::string& end) {
  // The size test comes first because the subtraction is unsigned and would wrap for a text
  // shorter than the ending.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void ChartEventsTab::setAllLabelsOffset(pixie::PxButton& button, double x, double y) {
  for (int32_t s = pixie::PxButton::NORMAL; s <= pixie::PxButton::PRESSED; ++s)
    if (pixie::PxBasePoint* p = button.labelOffsetAt(s)) p->set(x, y);
}

std::vector<std::string> ChartEventsTab::customEventFolders() {
  // The order here is the order of precedence. A current mod that is also a global one is listed
  // twice; that adds no kind twice, as customEventKinds drops repeated names.
  std::vector<std::string> out{Paths::mods("custom_events/")};
  if (!Mods::currentModDirectory.empty()) out.push_back(Paths::mods(Mods::currentModDirectory + "/custom_events/"));
  if (Mods::globalMods)
    for (const Value& mod : Mods::globalMods->items) out.push_back(Paths::mods(mod.toString() + "/custom_events/"));
  return out;
}

ChartEventsTab::Kinds ChartEventsTab::customEventKinds(const std::vector<std::string>& folders) {
  Kinds out;
  std::set<std::string> taken;
  for (const std::string& folder : folders) {
    // A mod without this folder is normal, so a missing or unlistable folder is passed over and
    // the search goes on with the next one.
    if (!rt::FileSystem::isDirectory(folder)) continue;
    std::vector<std::string> files;
    try {
      files = rt::FileSystem::readDirectory(folder);
    } catch (const std::exception&) {
      continue;
    }
    const std::string dir = endsWith(folder, "/") ? folder : folder + "/";
    for (const std::string& file : files) {
      const std::string path = dir + file;
      if (file == "readme.txt" || !endsWith(file, ".txt") || rt::FileSystem::isDirectory(path)) continue;
      std::string name = file.substr(0, file.size() - 4);
      // The name is claimed before the file is read: with "Flash.txt" in two folders the list gets
      // one "Flash", described by the folder searched first.
      if (!taken.insert(name).second) continue;
      try {
        // A failing getContent throws before the pair is built, so the list is unchanged when the
        // handler gives the name free again.
        out.emplace_back(std::move(name), rt::File::getContent(path));
      } catch (const std::exception& e) {
        // An unreadable file adds no kind; a later file of the name may.
        taken.erase(file.substr(0, file.size() - 4));
        RT_TRACE("Event file " + path + " could not be read: " + e.what());
      }
    }
  }
  return out;
}

void ChartEventsTab::chooseKind(const std::string& id) {
  // The id is a position in ed.eventStuff written as text, so "2" picks the third kind. Positions
  // outside the list are ignored.
  const int32_t selected = Value(id).toInt();
  if (selected < 0 || size_t(selected) >= ed.eventStuff.size()) return;
  const auto& [name, description] = ed.eventStuff[size_t(selected)];
  if (ed.descText) ed.descText->set_text(description);
  if (ed.curSelectedNote.isNull()) return;
  if (isEventEntry(ed.curSelectedNote)) {
    // The Value shares the array inside the chart, so writing slot 0 renames the event in the song
    // itself; its two values stay as they are. A negative index counts as 0, and an index past the
    // last record yields no array and changes nothing.
    Value event = ed.curSelectedNote.at(1).at(size_t(std::max(ed.curEventSelected, 0)));
    if (event.isArray() && event.length() > 0) event.asArray()->items[0] = Value(name);
  }
  ed.grid.updateGrid();
}

void ChartEventsTab::removeEvent() {
  if (!isEventEntry(ed.curSelectedNote)) return;
  Value events = ed.curSelectedNote.at(1);
  // An entry may not stay behind without records, so removing its last one takes the whole entry
  // out of the song's event list.
  if (!events.isArray() || events.length() < 2) {
    Value all = ed._song.get("events");
    if (all.isArray()) {
      auto& items = all.asArray()->items;
      const rt::Object* selected = ed.curSelectedNote.asObject();
      // The match is by object identity, not by content, so another entry with the same time and
      // records is left alone. The selection is cleared only afterwards because it is what holds
      // the object being searched for.
      auto it = std::find_if(items.begin(), items.end(), [selected](const Value& v) { return v.asObject() == selected; });
      if (it != items.end()) items.erase(it);
    }
    ed.curSelectedNote = Value();
  } else if (ed.curEventSelected >= 0 && size_t(ed.curEventSelected) < events.length()) {
    auto& items = events.asArray()->items;
    items.erase(items.begin() + std::ptrdiff_t(ed.curEventSelected));
  }
  // The record before the removed one is shown next: removing index 2 of three shows index 1, and
  // removing index 0 stays at 0. The index is settled before changeEventSelected runs.
  --ed.curEventSelected;
  if (ed.curEventSelected < 0) ed.curEventSelected = 0;
  else if (ed.curSelectedNote.isArray() && size_t(ed.curEventSelected) >= ed.curSelectedNote.at(1).length())
    ed.curEventSelected = int32_t(ed.curSelectedNote.at(1).length()) - 1;
  ed.placement.changeEventSelected();
  ed.grid.updateGrid();
}

void ChartEventsTab::addEvent() {
  if (!isEventEntry(ed.curSelectedNote)) return;
  Value events = ed.curSelectedNote.at(1);
  if (!events.isArray()) return;
  auto event = rt::make<rt::Array>();
  // The three slots are the event's name, value 1 and value 2, the layout setupNoteData in
  // ChartGrid reads back.
  for (int i = 0; i < 3; ++i) event->push(Value(""));
  events.asArray()->push(Value(event));
  ed.placement.changeEventSelected(1);
  ed.grid.updateGrid();
}

void ChartEventsTab::addEventsUI() {
  using namespace pixie;
  // This appends to the editor's list, so a second call would list the custom kinds twice.
  for (auto& kind : customEventKinds(customEventFolders())) ed.eventStuff.push_back(std::move(kind));

  auto tab = rt::make<PxUI>(Value(), ed.UI_box);
  tab->name = "Events";
  std::vector<std::string> names;
  for (const auto& kind : ed.eventStuff) names.push_back(kind.first);
  // The widgets' callbacks capture this tab, which therefore has to outlive them.
  ed.eventDropDown = rt::make<PxUIDropDownMenu>(20, 50, PxUIDropDownMenu::makeStrIdLabelArray(names, true),
                                                rt::fn([this](rt::Args a) -> Value {
                                                  chooseKind(a.empty() ? std::string() : a[0].toString());
                                                  return {};
                                                }));
  // In the kit's dark font: the page is light.
  ed.descText = PxUIInput::makeLabel(20, 200, 0, ed.eventStuff.empty() ? std::string() : ed.eventStuff[0].first);
  ed.value1InputText = rt::make<PxUIInputText>(20, 110, 100, "");
  ed.value2InputText = rt::make<PxUIInputText>(20, 150, 100, "");
  ed.blockPressWhileScrolling.push_back(ed.eventDropDown);
  ed.blockPressWhileTypingOn.push_back(ed.value1InputText);
  ed.blockPressWhileTypingOn.push_back(ed.value2InputText);

  // A button right of `after` by `gap`, as big as `size` (a square of its own height when none).
  auto button = [](const PxSprite& after, double gap, const char* text, std::function<void()> action,
                   PxSprite* size) {
    auto b = rt::make<PxButton>(after.x + const_cast<PxSprite&>(after).get_width() + gap, after.y, std::string(text),
                                rt::fn([action](rt::Args) -> Value {
                                  action();
                                  return {};
                                }));
    // Without a size to copy, the button's own height is used for both sides, which makes it
    // square; the later buttons then take their size from the one before.
    const double h = size ? size->get_height() : b->get_height();
    b->setGraphicSize(int32_t(size ? size->get_width() : h), int32_t(h));
    b->updateHitbox();
    if (PxText* t = b->textLabel()) t->set_size(12);
    setAllLabelsOffset(*b, -30, 0);
    return b;
  };
  auto remove = button(*ed.eventDropDown, 10, "-", [this] { removeEvent(); }, nullptr);
  remove->set_color(int32_t(0xFFFF0000));
  auto add = button(*remove, 10, "+", [this] { addEvent(); }, remove.get());
  add->set_color(int32_t(0xFF008000));
  for (PxButton* b : {remove.get(), add.get()})
    if (PxText* t = b->textLabel()) t->set_color(int32_t(0xFFFFFFFF));
  auto previous = button(*add, 20, "<", [this] { ed.placement.changeEventSelected(-1); }, add.get());
  auto next = button(*previous, 10, ">", [this] { ed.placement.changeEventSelected(1); }, previous.get());
  ed.selectedEventText = PxUIInput::makeLabel(add->x - 100, add->y + add->get_height() + 6,
                                               (next->x - add->x) + 186, "Selected Event: None");
  ed.selectedEventText->set_alignment("center");

  tab->add(PxUIInput::makeLabel(20, 30, 0, "Event:"));
  tab->add(PxUIInput::makeLabel(20, 90, 0, "Value 1:"));
  tab->add(PxUIInput::makeLabel(20, 130, 0, "Value 2:"));
  // Members draw in the order they are added. The drop-down goes last so that its open list covers
  // the input fields below it.
  for (const rt::Ref<PxSprite>& w : std::initializer_list<rt::Ref<PxSprite>>{
           remove, add, previous, next, ed.selectedEventText, ed.descText, ed.value1InputText, ed.value2InputText,
           ed.eventDropDown})
    tab->add(w);
  ed.UI_box->addGroup(tab);
}

}  // namespace game
