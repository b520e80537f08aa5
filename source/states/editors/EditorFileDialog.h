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
// ".json"), optionally `reject` and `saved`, and a status line on screen.
// A file that cannot be read, is not JSON (the reason names the byte
// offset) or fails the check changes nothing in the editor and says why.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "prism/net/FileReference.h"
#include "runtime/Function.h"
#include "runtime/Object.h"
#include "runtime/Value.h"
#include "source/states/editors/EditorStatusLine.h"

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
  // Opens the load dialog; false (with a message) while a dialog is open.
  bool load();
  // Opens the save dialog for the record; false when a dialog is open or
  // the record gives no text.
  bool save(const rt::Value& record, const std::string& defaultFileName);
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
  void release();
  void tell(const std::string& text, bool error);
  // The three listeners on `_file`, in the order "select", "cancel", "ioError".
  std::vector<rt::Ref<rt::Function>> listeners_;
};

}  // namespace game
