// EditorFileDialog: the one open-and-save sequence of the editors' JSON files.
//
// `load` opens the system's open-file dialog (filter "JSON", *.json), `save`
// the save-file dialog with the record as tab-indented JSON; both return at
// once, the dialog runs on a worker thread and its outcome ("select",
// "cancel", "ioError") comes back to the handlers below on the main thread,
// between frames. An editor holds one dialog at a time: a second load or
// save while one is open is refused with a message. Every handler detaches
// its listeners and releases the dialog; events of a dialog that is no
// longer the current one are ignored.
//
// What an editor supplies: `check` (why a parsed record is refused, empty
// when it is taken), `accept` (takes the record and the file's name without
// ".json"), optionally `reject` and `saved`, its unsaved-edits flag, and a
// status line on screen. The editor runs on while a dialog is open: a save
// clears the flag unless edits came meanwhile (they are not in the file and
// stay unsaved), and a load that would replace edits made meanwhile asks
// first.
// A file that cannot be read, is not JSON (the reason names the byte
// offset) or fails the check changes nothing in the editor and says why.
//
// `saveTo` proposes the place the game reads the file from: the chosen mod's
// folder for that kind of file, with the file's own name. The folder is made
// for the dialog to start in and taken away again when nothing is written
// into it. A file without a name is refused; the dialog only chooses, and a
// chosen file that would newly replace one of the base game's is asked about
// before anything is written (cancel writes nothing); a file saved into
// another folder is told where the game reads it. `load` starts in the mod's
// folder for that kind of file too.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "prism/net/FileReference.h"
#include "runtime/Function.h"
#include "runtime/Object.h"
#include "runtime/Value.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorStatusLine.h"

namespace pixie {
class PxState;
}

namespace game {

class PX_GAME_API EditorFileDialog : public rt::Object {
  RT_CLASS(EditorFileDialog, rt::Object)

 public:
  EditorFileDialog() = default;
  ~EditorFileDialog() override { forget(); }

  // The dialog of the current load or save, null when none is open.
  rt::Ref<prism::FileReference> _file;
  // Whether the open dialog is a save dialog.
  bool saving = false;
  // Where the outcome is shown; may be null (then only the log hears of it).
  rt::Ref<EditorStatusLine> status;

  std::function<std::string(const rt::Value& record)> check;
  std::function<void(const rt::Value& record, const std::string& loadedName)> accept;
  std::function<void()> reject;
  std::function<void()> saved;
  // The editor's unsaved-edits flag, may be null.
  rt::Ref<EditorDirtyFlag> unsaved;

  // What the status line and the engine log say of a save's outcome.
  struct SaveWords {
    std::string saved = "Saved";  // then the file's name (its path with `showPath`)
    bool showPath = false;
    std::string savedLog = "Successfully saved file.";
    std::string cancelled = "Save cancelled";
    std::string failed = "Save failed";  // then ": " and the reason, when there is one
    std::string failedLog = "Problem saving file";
  } saveWords;

  bool isOpen() const { return _file != nullptr; }
  // Whether a save waits on the answer to "replace the base game's file?".
  bool asking() const { return asking_; }
  // Opens the load dialog (in the chosen mod's `folder`, or the nearest
  // folder of it that exists, when given); false (with a message) while a
  // dialog is open.
  bool load(const std::string& folder = "");
  // Opens the save dialog for the record; false when a dialog is open or
  // the record gives no text.
  bool save(const rt::Value& record, const std::string& defaultFileName);
  // Opens the save dialog in the folder the game reads the file from
  // (`folder` under a mod folder, "weeks" or "data/murk-waltz"), proposing
  // `fileName`. A file without a usable name is refused with a message; one
  // the base game has is warned of. False when no dialog opened.
  bool saveTo(const rt::Value& record, const std::string& folder, const std::string& fileName);
  // Where the game reads a file of that key ("weeks/murk-waltz.json"): under
  // the chosen mod's folder, or under "mods/" itself when none is chosen.
  static std::string gamePlace(const std::string& key);
  // Why a file cannot be saved by that name into that folder (empty when it
  // can): no name, a hidden name, a name with a folder part, or a folder
  // that leads out of the mod's.
  static std::string saveRefusal(const std::string& folder, const std::string& fileName);
  // Whether the base game has a file of that key, which a mod's replaces.
  static bool baseGameHas(const std::string& key);
  // The file name a save proposes for a thing named `stem` ("bf") in
  // `folder`: "<stem>.json" unless the base game has that file and the
  // chosen mod has not; then the thing's own other name `alternative` (its
  // image's, say) when given and free, else the mod's folder name before
  // the stem ("murk-bf.json"); without a mod the stem as it is (the save
  // asks before it replaces anything).
  static std::string ownFileName(const std::string& folder, const std::string& stem,
                                 const std::string& alternative = "");
  // The question asked before a save replaces the base game's file of that key.
  static std::string replaceQuestion(const std::string& key);
  // The warning shown while a save is proposed over a base-game file.
  static std::string shadowWarning(const std::string& key);
  // Lets an open dialog go: its outcome will reach nobody (an editor that
  // is left while its dialog is still open).
  void forget();

  // The handlers of the dialog's outcomes.
  void onLoadComplete();
  void onLoadCancel();
  void onLoadError(const std::string& reason = "");
  void onSaveComplete();
  void onSaveCancel();
  void onSaveError(const std::string& reason = "");

  // The saved text of a record: tab-indented, keys in the record's order.
  static std::string toText(const rt::Value& record);
  // Reads and parses a JSON file; false with the reason when it cannot be
  // read, is empty or is not JSON.
  static bool readRecord(const std::string& path, rt::Value& out, std::string& why);
  // The common check: the value is an object holding each key, not null.
  static std::string requireKeys(const rt::Value& record, std::initializer_list<const char*> keys);
  // A chosen file's name without ".json" (without its extension when it
  // has another).
  static std::string loadedName(const std::string& fileName);

 private:
  void open(bool save);
  bool openSaveIn(const std::string& text, const std::string& key);
  // Asks `question` over the screen; until it is answered (or the dialog is
  // forgotten) no other dialog opens. `yes` or `no` runs on the answer.
  void ask(pixie::PxState& screen, const std::string& question, std::function<void()> yes, std::function<void()> no);
  // Hands a loaded record to the editor and tells so.
  void take(const rt::Value& record, const std::string& fileName);
  // Writes the chosen file and tells the outcome.
  void write(const std::string& path, const std::string& fileName);
  void saveDone(const std::string& path, const std::string& fileName);
  void saveFailed(const std::string& reason);
  // Takes away the folders made for the dialog that were left empty.
  void dropMadeFolders();
  // The record's saved text; empty (with a message) when it gives none.
  std::string textOf(const rt::Value& record);
  void release();
  void tell(const std::string& text, bool error);
  // The place a save proposed (relative to the game folder, and absolute),
  // empty when it proposed none: a file saved elsewhere is told where the
  // game reads it.
  std::string proposed_, proposedPath_;
  // The key of the base-game file the proposal would replace, empty when none.
  std::string shadowed_;
  // The kind's folder ("characters") of the open save, and the text it writes
  // once a place is chosen (empty for a save the dialog writes itself).
  std::string folder_, pending_;
  // Folders made for the dialog to start in, outermost first.
  std::vector<std::string> madeFolders_;
  bool asking_ = false;
  // The edits of `unsaved` when the open save took its text, and when the
  // open load began.
  uint64_t editsAtSave_ = 0, editsAtLoad_ = 0;
  // The three listeners on `_file`, in the order "select", "cancel", "ioError".
  std::vector<rt::Ref<rt::Function>> listeners_;
};

}  // namespace game
