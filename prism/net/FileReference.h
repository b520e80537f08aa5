// FileReference: the desktop's open-file and save-file dialogs.
//
// `browse` and `save` return at once; the dialog runs on a thread of its own
// and its outcome arrives as an event on the main thread (from the per-frame
// poll): "select" once a file is chosen (for `save`, after the data has been
// written there), "cancel" when the dialog was dismissed, "ioError" when no
// dialog program is installed (zenity or kdialog) or the file cannot be
// written; nothing is written then.
#pragma once

#include <string>

#include "prism/events/EventDispatcher.h"
#include "prism/net/FileFilter.h"
#include "runtime/Array.h"
#include "runtime/Bytes.h"

namespace prism {

class PX_PRISM_API FileReference : public EventDispatcher {
  RT_CLASS(FileReference, EventDispatcher)

 public:
  FileReference() = default;

  // The chosen file's name without its folder, and its full path.
  std::string name;
  std::string __path;
  std::string type;  // the extension with its dot, e.g. ".json"
  rt::Ref<rt::Bytes> data;
  double size = 0;

  // False when a dialog of this object is already open.
  bool browse(rt::Ref<rt::Array> typeFilter = nullptr);
  // Text is written as UTF-8; Bytes as they are.
  bool save(const rt::Value& data, const std::string& defaultFileName = {});
  // The same dialog, starting in an existing folder: the program's own
  // proposal of where a file belongs. False, opening nothing, when the
  // folder is not a folder.
  bool saveIn(const rt::Value& data, const std::string& folder, const std::string& defaultFileName);
  // The open dialog, starting in an existing folder (false, opening nothing,
  // when it is not one).
  bool browseIn(const std::string& folder, rt::Ref<rt::Array> typeFilter = nullptr);
  // The save dialog starting in an existing folder that only chooses: its
  // "select" names the file in `__path` and nothing is written, so that the
  // caller may still ask before it writes. False as `saveIn`.
  bool choosePlaceIn(const std::string& folder, const std::string& defaultFileName);
  // Reads the chosen file into `data`, then "complete" (or "ioError").
  void load();
  // Forgets an open dialog: its outcome is no longer announced.
  void cancel();

  // The dialog program in use ("zenity", "kdialog"), empty when none.
  static std::string dialogProgram();

 private:
  // `payload` null: a save dialog that writes nothing.
  bool open(bool saving, std::vector<FileFilter> filters, std::string defaultName, rt::Ref<rt::Bytes> payload);
  // The absolute form of an existing folder with a trailing slash, empty when it is not one.
  static std::string startFolder(const std::string& folder);
  static rt::Ref<rt::Bytes> payloadOf(const rt::Value& data);
  void choose(const std::string& path);
  uint32_t token_ = 0;
  bool busy_ = false;
};

}  // namespace prism
