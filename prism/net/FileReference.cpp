/*
 * Shows open and save dialogs by running zenity or kdialog on a separate thread and turning the
 * result into events. The public calls all lead to `open`, which copies what the thread needs,
 * runs `runDialog` there and handles the outcome in a completion callback. Thread and callback
 * share one `DialogResult`, and a token tells the callback whether its dialog is still wanted.
 * `load` is separate: it reads the chosen path synchronously and needs an earlier selection.
 */
#include "prism/net/FileReference.h"

#include <memory>

#include "keel/assets/Async.h"
#include "prism/net/DesktopProgram.h"
#include "prism/net/IOErrorEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Path.h"
#include "runtime/fs/PathGate.h"

namespace prism {

namespace {

enum class Outcome { Select, Cancel, Error };

struct DialogResult {
  // Starts as Error, so a failing path in `runDialog` only has to fill in `error` and return.
  Outcome outcome = Outcome::Error;
  std::string path;
  std::string error;
};

std::vector<std::string> dialogArgs(const std::string& program, const std::string& exe, bool saving,
                                    const std::vector<FileFilter>& filters, const std::string& defaultName) {
  std::vector<std::string> a = {exe};
  if (program == "zenity") {
    a.push_back("--file-selection");
    if (saving) {
      a.push_back("--save");
      a.push_back("--confirm-overwrite");
    }
    // A save's proposed file, or the folder an open dialog starts in.
    if (!defaultName.empty()) a.push_back("--filename=" + defaultName);
    for (const FileFilter& f : filters) {
      // ("Images", "*.png;*.jpg") becomes "Images | *.png *.jpg"; without a description the raw
      // extension text serves as the label.
      std::string spec = (f.description.empty() ? f.extension : f.description) + " |";
      for (auto& p : f.patterns()) spec += " " + p;
      a.push_back("--file-filter=" + spec);
    }
  } else {
    a.push_back(saving ? "--getsavefilename" : "--getopenfilename");
    // The start place is a positional argument that comes before the filter, so it is filled with
    // "." when there is no proposal.
    a.push_back(!defaultName.empty() ? defaultName : ".");
    std::string spec;
    for (const FileFilter& f : filters) {
      if (!spec.empty()) spec += "\n";
      std::string pats;
      for (auto& p : f.patterns()) pats += (pats.empty() ? "" : " ") + p;
      // kdialog takes the patterns first, as in "*.png *.jpg|Images", with one filter per line.
      spec += pats + "|" + f.description;
    }
    if (!spec.empty()) a.push_back(spec);
  }
  return a;
}

// Runs on the dialog's own thread: only plain data here.
void runDialog(DialogResult& r, bool saving, const std::vector<FileFilter>& filters, const std::string& defaultName,
               const std::vector<uint8_t>* payload) {
  std::string program = FileReference::dialogProgram();
  if (program.empty()) {
    r.error = "no file dialog program (zenity or kdialog) is installed";
    return;
  }
  std::string out;
  int rc = DesktopProgram::run(dialogArgs(program, DesktopProgram::find(program), saving, filters, defaultName), &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // Exit code 1 means the user dismissed the dialog, so it has to be tested before the general
  // non-zero case.
  if (rc == 1) {
    r.outcome = Outcome::Cancel;
    return;
  }
  if (rc != 0 || out.empty()) {
    r.error = program + " failed (exit code " + std::to_string(rc) + ")";
    return;
  }
  r.path = out;
  // Without a payload the dialog only picks a place. The write happens on this thread, before
  // Select is set, so a failed write is reported as an error and not as a selection.
  if (saving && payload) {
    try {
      rt::File::writeAtomic(out, payload->data(), payload->size());
    } catch (const std::exception& e) {
      r.error = std::string("cannot write the file: ") + e.what();
      return;
    }
  }
  r.outcome = Outcome::Select;
}

// Copies the filters into plain values on the calling thread, so the dialog thread never touches
// the runtime array. Items that are not a FileFilter are skipped, and a null list gives no
// filters.
std::vector<FileFilter> filtersOf(const rt::Array* list) {
  std::vector<FileFilter> out;
  if (!list) return out;
  for (const rt::Value& v : list->items)
    if (auto* f = v.objectAs<FileFilter>()) out.emplace_back(f->description, f->extension, f->macType);
  return out;
}

}  // namespace

std::string FileReference::dialogProgram() {
  // The first one found wins, so zenity is used when both are installed.
  for (const char* p : {"zenity", "kdialog"})
    if (!DesktopProgram::find(p).empty()) return p;
  return {};
}

void FileReference::choose(const std::string& path) {
  __path = path;
  name = rt::Path::withoutDirectory(path);
  std::string ext = rt::Path::extension(path);
  type = ext.empty() ? std::string() : "." + ext;
}

bool FileReference::open(bool saving, std::vector<FileFilter> filters, std::string defaultName,
                         rt::Ref<rt::Bytes> payload) {
  if (busy_) return false;
  busy_ = true;
  // Each dialog gets a fresh number. If dialog 1 is cancelled the counter moves to 2 and the next
  // dialog takes 3, so the late result of 1 matches nothing.
  uint32_t token = ++token_;
  auto res = std::make_shared<DialogResult>();
  std::shared_ptr<std::vector<uint8_t>> bytes;
  // A copy of the bytes, so the caller may change its own while the dialog is open. Null stays
  // null, which means that nothing is written.
  if (payload) bytes = std::make_shared<std::vector<uint8_t>>(payload->data);
  // Held by the completion callback, so the object lives until the outcome arrives even if the
  // caller drops it.
  rt::Ref<FileReference> self(this);
  keel::Async::runAlone(
      [res, saving, filters = std::move(filters), defaultName = std::move(defaultName), bytes] {
        runDialog(*res, saving, filters, defaultName, bytes.get());
      },
      [res, self, token, saving] {
        // Returns before touching `busy_`, which may by now belong to a newer dialog.
        if (token != self->token_) return;
        // Cleared before the event goes out, so a listener may open the next dialog from its
        // handler.
        self->busy_ = false;
        switch (res->outcome) {
          case Outcome::Select:
            self->choose(res->path);
            if (saving) self->size = 0;
            self->dispatch(Event::SELECT);
            break;
          case Outcome::Cancel:
            self->dispatch(Event::CANCEL);
            break;
          case Outcome::Error: {
            IOErrorEvent e(IOErrorEvent::IO_ERROR, false, false, res->error);
            self->dispatchEvent(e);
            break;
          }
        }
      });
  return true;
}

bool FileReference::browse(rt::Ref<rt::Array> typeFilter) {
  // With no default name, zenity gets no start place and kdialog gets the current folder.
  return open(false, filtersOf(typeFilter.get()), {}, nullptr);
}

rt::Ref<rt::Bytes> FileReference::payloadOf(const rt::Value& value) {
  if (value.isBytes()) return rt::Ref<rt::Bytes>(value.asBytes());
  if (value.isString()) return rt::make<rt::Bytes>(std::vector<uint8_t>(value.asString().begin(), value.asString().end()));
  if (!value.isNull()) {
    std::string t = value.toString();
    return rt::make<rt::Bytes>(std::vector<uint8_t>(t.begin(), t.end()));
  }
  // Null becomes empty bytes, not a null reference, since `open` takes a null payload as "choose
  // only". Saving null therefore writes an empty file.
  return rt::make<rt::Bytes>();
}

bool FileReference::save(const rt::Value& value, const std::string& defaultFileName) {
  // Only a plain file name is suggested: a folder part is not the caller's to choose.
  return open(true, {}, rt::Path::withoutDirectory(defaultFileName), payloadOf(value));
}

std::string FileReference::startFolder(const std::string& folder) {
  if (folder.empty() || !rt::FileSystem::isDirectory(folder)) return {};
  // The trailing slash lets callers append a file name directly, and lets `browseIn` pass the
  // folder itself as the start place.
  return rt::Path::addTrailingSlash(rt::FileSystem::absolutePath(folder));
}

bool FileReference::saveIn(const rt::Value& value, const std::string& folder, const std::string& defaultFileName) {
  const std::string where = startFolder(folder);
  if (where.empty()) return false;
  return open(true, {}, where + rt::Path::withoutDirectory(defaultFileName), payloadOf(value));
}

bool FileReference::browseIn(const std::string& folder, rt::Ref<rt::Array> typeFilter) {
  const std::string where = startFolder(folder);
  if (where.empty()) return false;
  return open(false, filtersOf(typeFilter.get()), where, nullptr);
}

bool FileReference::choosePlaceIn(const std::string& folder, const std::string& defaultFileName) {
  const std::string where = startFolder(folder);
  if (where.empty()) return false;
  // The null payload is what makes this a save dialog that leaves the disk untouched.
  return open(true, {}, where + rt::Path::withoutDirectory(defaultFileName), nullptr);
}

void FileReference::load() {
  if (__path.empty()) {
    IOErrorEvent e(IOErrorEvent::IO_ERROR, false, false, "no file has been chosen");
    dispatchEvent(e);
    return;
  }
  try {
    // If the read throws, the assignment never happens and `data` keeps its earlier content.
    data = rt::make<rt::Bytes>(rt::File::getBytes(__path));
    size = double(data->size());
  } catch (const std::exception& ex) {
    IOErrorEvent e(IOErrorEvent::IO_ERROR, false, false, ex.what());
    dispatchEvent(e);
    return;
  }
  // Sent outside the try block, so an exception thrown by a listener is not reported as a read
  // error.
  dispatch(Event::COMPLETE);
}

void FileReference::cancel() {
  // Only the event is dropped: the dialog stays on the screen, and a save confirmed in it still
  // writes its data. Clearing `busy_` allows a new dialog at once.
  ++token_;
  busy_ = false;
}

}  // namespace prism

using prism::FileReference;

RT_REFLECT(FileReference, "prism.net.FileReference") {
  c.field("name", &FileReference::name)
      .field("__path", &FileReference::__path)
      .field("type", &FileReference::type)
      .field("data", &FileReference::data)
      .field("size", &FileReference::size)
      .method("browse", &FileReference::browse, {rt::Value()})
      .method("save", &FileReference::save, {rt::Value(), rt::Value("")})
      // A folder named by its caller is one more place to write into.
      .method("saveIn",
              [](FileReference& f, const rt::Value& data, const std::string& folder, const std::string& name) {
                // The gate is asked first, so a refused folder returns false without opening a
                // dialog, just as a missing folder does. Direct C++ calls to `saveIn` do not pass
                // through this check.
                return rt::PathGate::allows(folder, rt::PathGate::Access::Write) && f.saveIn(data, folder, name);
              })
      .method("browseIn", &FileReference::browseIn)
      .method("choosePlaceIn", &FileReference::choosePlaceIn)
      .method("load", &FileReference::load)
      .method("cancel", &FileReference::cancel)
      .constructor<>();
}
