/*
 * Runs an editor's load and save dialogs one at a time, from the request to the status line that
 * reports the outcome. A request is refused while a dialog or a question is open; otherwise it
 * opens a file reference whose select, cancel and error events lead back to the handlers here. A
 * load reads and checks the chosen file before the editor's callback gets the record. A save
 * either hands its text to the dialog to write, or holds it in `pending_` until a place is chosen
 * and is then written here. Edit counts taken at the request tell whether the editor changed
 * meanwhile.
 */
#include "source/states/editors/EditorFileDialog.h"

#include <filesystem>
#include <iterator>

#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "prism/events/Event.h"
#include "prism/net/FileFilter.h"
#include "prism/net/FileReference.h"
#include "prism/net/IOErrorEvent.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "runtime/fs/Path.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/substates/Prompt.h"

namespace game {

namespace {
// The order matters: `open` adds one listener for each type in this order, and `release` pairs the
// two lists by index to remove them.
const char* const kEvents[] = {prism::Event::SELECT, prism::Event::CANCEL, prism::IOErrorEvent::IO_ERROR};
}

namespace {
// A path with its links followed, so that two names of one file compare equal.
std::string realPath(const std::string& path) {
  std::error_code ec;
  // The weak form resolves the part of the path that exists and only normalizes the rest, so a
  // file not written yet can be compared too. On an error the plain absolute path stands in, with
  // links not followed.
  const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? rt::FileSystem::absolutePath(path) : p.string();
}

// Whether the path lies in the base game's own asset folders (through links
// too): a file written there changes the game for every mod and overwrites
// what the game shipped.
bool inBaseGame(const std::string& path) {
  // The slash ends the folder name, so that a sibling such as assets_old/x.json does not match the
  // prefix.
  const std::string base = realPath("assets") + "/";
  return realPath(path).compare(0, base.size(), base) == 0;
}
}  // namespace

// Without a status line the message is dropped, and the load or save goes on as usual.
void EditorFileDialog::tell(const std::string& text, bool error) {
  if (status) status->show(text, error);
}

void EditorFileDialog::open(bool save) {
  // The direction and the reference are set before the caller shows the dialog, since the
  // listeners read both when an event arrives.
  _file = rt::make<prism::FileReference>();
  saving = save;
  // Each listener acts only while its dialog is the current one.
  prism::FileReference* self = _file.get();
  for (const char* type : kEvents) {
    const std::string t = type;
    rt::Ref<rt::Function> listener = prism::EventDispatcher::listenerFor([this, self, t](prism::Event& e) {
      if (_file.get() != self) return;
      const bool save = saving;
      if (t == prism::Event::SELECT) save ? onSaveComplete() : onLoadComplete();
      else if (t == prism::Event::CANCEL) save ? onSaveCancel() : onLoadCancel();
      else {
        // Another kind of event under this type gives an empty reason, which the handlers leave
        // out of their message.
        auto* io = dynamic_cast<prism::IOErrorEvent*>(&e);
        const std::string why = io ? io->text : std::string();
        save ? onSaveError(why) : onLoadError(why);
      }
    });
    _file->addEventListener(t, listener);
    listeners_.push_back(listener);
  }
}

void EditorFileDialog::release() {
  // Handlers call this before they report or call back into the editor, so that the editor may
  // open its next dialog from there. It leaves `pending_` alone, as a save still needs the text
  // after its dialog is gone.
  if (!_file) return;
  for (size_t i = 0; i < listeners_.size() && i < std::size(kEvents); ++i)
    _file->removeEventListener(kEvents[i], listeners_[i]);
  listeners_.clear();
  _file = nullptr;
}

// Ends whatever is under way without telling an outcome: the question loses its effect, the held
// text and the unused folders go, and an open dialog is cancelled.
void EditorFileDialog::forget() {
  asking_ = false;
  pending_.clear();
  dropMadeFolders();
  if (!_file) return;
  _file->cancel();
  release();
}

void EditorFileDialog::dropMadeFolders() {
  // Goes from the last made to the first, child before parent: with mods/foo and mods/foo/data
  // made, removing data is what leaves foo empty. A folder that holds something stays, and an
  // error only leaves the folder where it is.
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) {
    std::error_code ec;
    if (std::filesystem::is_directory(*it, ec) && std::filesystem::is_empty(*it, ec)) std::filesystem::remove(*it, ec);
  }
  madeFolders_.clear();
}

bool EditorFileDialog::load(const std::string& folder) {
  if (_file || asking_) {
    tell("A file dialog is already open", true);
    return false;
  }
  // Compared when the file is chosen, to find edits made while the dialog was open. Without a
  // dirty flag the count is 0 and is not used.
  editsAtLoad_ = unsaved ? unsaved->edits : 0;
  open(false);
  auto filters = rt::make<rt::Array>();
  filters->push(rt::Value(rt::make<prism::FileFilter>("JSON", "json")));
  // The kind's folder of the chosen mod, or the nearest of its folders that exists.
  std::string start;
  // The "/x" stands for a file, so that the first directory step gives the folder itself. For
  // folder "data/a" and mod "foo" it tries mods/foo/data/a, then mods/foo/data, mods/foo and mods;
  // if none exists, the dialog opens without a starting folder.
  if (!folder.empty() && Paths::isConfinedKey(folder))
    for (std::string f = rt::Path::directory(gamePlace(folder + "/x")); !f.empty(); f = rt::Path::directory(f))
      if (rt::FileSystem::isDirectory(f)) {
        start = f;
        break;
      }
  if (!(start.empty() ? _file->browse(filters) : _file->browseIn(start, filters))) {
    release();
    tell("Load failed: the file dialog could not open", true);
    return false;
  }
  return true;
}

// An empty result means that the text could not be made and that the reason was told already, so
// callers just stop.
std::string EditorFileDialog::textOf(const rt::Value& record) {
  try {
    return toText(record);
  } catch (const std::exception& e) {
    tell(std::string("Save failed: ") + e.what(), true);
    return {};
  }
}

bool EditorFileDialog::save(const rt::Value& record, const std::string& defaultFileName) {
  if (_file || asking_) {
    tell("A file dialog is already open", true);
    return false;
  }
  const std::string text = textOf(record);
  if (text.empty()) return false;
  // Taken with the text, before the dialog opens: an edit made later raises the count and is known
  // not to be in the file.
  editsAtSave_ = unsaved ? unsaved->edits : 0;
  open(true);
  // What an earlier `saveTo` left must go: an empty `pending_` tells `onSaveComplete` that the
  // dialog writes the file, and an empty `proposed_` and `shadowed_` keep folder notes out of its
  // message.
  proposed_.clear();
  proposedPath_.clear();
  shadowed_.clear();
  folder_.clear();
  pending_.clear();
  if (!_file->save(rt::Value(text), defaultFileName)) {
    release();
    tell("Save failed: the file dialog could not open", true);
    return false;
  }
  return true;
}

// With mod "foo" the key "data/a.json" gives mods/foo/data/a.json; with no mod chosen it gives
// mods/data/a.json. The path is relative to the working directory.
std::string EditorFileDialog::gamePlace(const std::string& key) {
  const std::string& mod = Mods::currentModDirectory;
  return "mods/" + (mod.empty() ? std::string() : mod + "/") + key;
}

// Returns the message to show, or an empty string when the name and folder may be used. Nothing is
// opened or created here, so `saveTo` can ask before it makes folders.
std::string EditorFileDialog::saveRefusal(const std::string& folder, const std::string& fileName) {
  const std::string stem = loadedName(fileName);
  // A name of only ".json" has an empty stem and ends here. Passing this also means that the name
  // has a first character for the hidden-file test below.
  if (rt::StringTools::trim(stem).empty()) return "Not saved: the file has no name (it would be \"" + fileName + "\")";
  if (fileName.find_first_of("/\\") != std::string::npos || fileName.find('\0') != std::string::npos)
    return "Not saved: \"" + fileName + "\" is not a plain file name";
  if (fileName[0] == '.') return "Not saved: \"" + fileName + "\" would be a hidden file";
  if (!Paths::isConfinedKey(folder) || folder.find('\\') != std::string::npos)
    return "Not saved: \"" + folder + "\" is not a folder of a mod";
  const std::string& mod = Mods::currentModDirectory;
  if (!mod.empty() && !Mods::isPlainFolderName(mod)) return "Not saved: \"" + mod + "\" is not a mod folder";
  return {};
}

bool EditorFileDialog::baseGameHas(const std::string& key) { return Paths::fileExists(key, "TEXT", true); }

std::string EditorFileDialog::ownFileName(const std::string& folder, const std::string& stem,
                                          const std::string& alternative) {
  const std::string& mod = Mods::currentModDirectory;
  // A name clashes when the base game has it and the mod does not yet. A file the mod already has
  // is its own to save again, so its name is kept.
  auto clashes = [&](const std::string& name) {
    const std::string key = folder + "/" + name + ".json";
    return baseGameHas(key) && !rt::FileSystem::exists(gamePlace(key));
  };
  // An empty stem gives ".json", which `saveRefusal` then turns down as having no name.
  if (stem.empty() || !clashes(stem)) return stem + ".json";
  if (!alternative.empty() && !clashes(alternative)) return alternative + ".json";
  // Without a usable mod name there is no prefix to make, so the clashing name is proposed as it
  // is; `saveTo` warns about it and `onSaveComplete` asks before such a file is first written.
  if (mod.empty() || !Mods::isPlainFolderName(mod)) return stem + ".json";
  return Paths::formatToSongPath(mod) + "-" + stem + ".json";
}

std::string EditorFileDialog::replaceQuestion(const std::string& key) {
  return "The base game has " + key + ".\nWhile the mod is on, this file replaces it.\nSave it?";
}

std::string EditorFileDialog::shadowWarning(const std::string& key) {
  return "Careful: the base game has " + key + "; a mod's file there replaces it while the mod is on";
}

bool EditorFileDialog::openSaveIn(const std::string& text, const std::string& key) {
  const std::string place = gamePlace(key);
  const std::string folder = rt::Path::directory(place);
  // The dialog starts in the folder, which must be there for it; each one
  // made is noted, so that a save that writes nothing into it leaves none.
  dropMadeFolders();
  // Collected from the deepest folder upwards but inserted at the front, so parents are made
  // first: for mods/foo/data with only mods there, the list is mods/foo, mods/foo/data.
  std::vector<std::string> missing;
  for (std::string f = folder; !f.empty() && !rt::FileSystem::isDirectory(f); f = rt::Path::directory(f))
    missing.insert(missing.begin(), f);
  for (const std::string& f : missing) {
    try {
      rt::FileSystem::createDirectory(f);
    } catch (const std::exception& e) {
      dropMadeFolders();
      tell("Save failed: the folder " + folder + " could not be made (" + e.what() + ")", true);
      return false;
    }
    // Noted one by one, so that a failure at the second folder still lets `dropMadeFolders` take
    // back the first.
    madeFolders_.push_back(f);
  }
  open(true);
  proposed_ = place;
  // The resolved form is for comparing with the place chosen later; `proposed_` keeps the short
  // one for messages.
  proposedPath_ = realPath(place);
  // Never empty here, as `saveTo` stops on empty text; that is what marks this save as one to be
  // written by `write`.
  pending_ = text;
  if (!_file->choosePlaceIn(folder, rt::Path::withoutDirectory(place))) {
    release();
    pending_.clear();
    dropMadeFolders();
    tell("Save failed: the file dialog could not open", true);
    return false;
  }
  return true;
}

bool EditorFileDialog::saveTo(const rt::Value& record, const std::string& folder, const std::string& fileName) {
  if (_file || asking_) {
    tell("A file dialog is already open", true);
    return false;
  }
  if (const std::string why = saveRefusal(folder, fileName); !why.empty()) {
    tell(why, true);
    return false;
  }
  const std::string text = textOf(record);
  // Checked before `openSaveIn`, so a record that cannot be turned into text leaves no folders
  // behind and opens no dialog.
  if (text.empty()) return false;
  editsAtSave_ = unsaved ? unsaved->edits : 0;
  const std::string key = folder + "/" + fileName;
  if (!openSaveIn(text, key)) return false;
  folder_ = folder;
  // Told while the dialog is open, before anything is written: the dialog
  // still lets the modder pick another name or cancel.
  shadowed_ = baseGameHas(key) ? key : std::string();
  if (!shadowed_.empty()) tell(shadowWarning(shadowed_), true);
  return true;
}

// A handler called with no dialog of its kind open (by name, or late) does
// nothing: it must not report an outcome, nor release another dialog.
void EditorFileDialog::onLoadComplete() {
  if (!_file || saving) return;
  // Path and name are copied first, because `release` drops the reference they are read from.
  const std::string path = _file->__path;
  const std::string fileName = _file->name;
  release();
  rt::Value record;
  std::string why;
  if (path.empty()) why = "no file was chosen";
  else if (readRecord(path, record, why) && check) why = check(record);
  if (!why.empty()) {
    // Called before the message, so that the refusal is the line left showing even if the editor's
    // callback writes to the status line.
    if (reject) reject();
    // A null record means that reading or parsing gave nothing to judge; any other was parsed but
    // refused by the check.
    tell((record.isNull() ? "Load failed: " : "Rejected ") + fileName + ": " + why, true);
    return;
  }
  // Edits made while the dialog was open would be replaced unasked: the
  // question asked before Load is asked again.
  pixie::PxState* screen = pixie::PxG::get_state().get();
  // With 4 edits counted at the request and 5 now, the question comes; still at 4, the file is
  // taken without another one.
  if (unsaved && unsaved->dirty && unsaved->edits != editsAtLoad_ && screen) {
    ask(*screen, EditorDirtyFlag::PROMPT_TEXT, [this, record, fileName] { take(record, fileName); },
        [this, fileName] { tell("Not loaded " + fileName + ": the edits stay", false); });
    return;
  }
  take(record, fileName);
}

void EditorFileDialog::take(const rt::Value& record, const std::string& fileName) {
  const std::string name = loadedName(fileName);
  RT_TRACE("Successfully loaded file: " + name);
  // Told first: what the editor finds amiss in what it took (an image
  // missing, say) is the line that stays.
  tell("Loaded " + fileName, false);
  if (accept) accept(record, name);
}

void EditorFileDialog::onLoadCancel() {
  if (!_file || saving) return;
  release();
  RT_TRACE("Cancelled file loading.");
  tell("Load cancelled", false);
}

void EditorFileDialog::onLoadError(const std::string& reason) {
  if (!_file || saving) return;
  release();
  RT_TRACE("Problem loading file");
  tell("Load failed" + (reason.empty() ? std::string() : ": " + reason), true);
}

void EditorFileDialog::onSaveComplete() {
  if (!_file || !saving) return;
  // Only the wording depends on `showPath`; the file is written and compared by its full path.
  const std::string fileName = saveWords.showPath ? _file->__path : _file->name;
  const std::string path = _file->__path;
  release();
  if (pending_.empty()) {  // the dialog wrote the file itself
    saveDone(path, fileName);
    return;
  }
  if (inBaseGame(path)) {
    saveFailed(path + " is in the base game's files; save it into the mod");
    return;
  }
  // A file chosen where the game reads it, by a name the base game has and
  // the mod not yet: it would replace the base game's, which is asked first.
  const std::string key = folder_ + "/" + rt::Path::withoutDirectory(path);
  const bool inPlace = rt::Path::directory(realPath(path)) == rt::Path::directory(proposedPath_);
  pixie::PxState* screen = pixie::PxG::get_state().get();
  // Writes at once when the file lands outside the proposed folder, exists already, or has no
  // counterpart in the base game, and also when there is no screen to ask over. Otherwise
  // `pending_` keeps the text until the answer.
  if (!inPlace || folder_.empty() || rt::FileSystem::exists(path) || !baseGameHas(key) || !screen) {
    write(path, fileName);
    return;
  }
  ask(*screen, replaceQuestion(key), [this, path, fileName] { write(path, fileName); },
      [this] {
        pending_.clear();
        dropMadeFolders();
        tell(saveWords.cancelled, false);
      });
}

void EditorFileDialog::ask(pixie::PxState& screen, const std::string& question, std::function<void()> yes,
                           std::function<void()> no) {
  // Blocks new loads and saves until an answer or `forget`, as the dialog itself is released by
  // now and `_file` no longer does.
  asking_ = true;
  // The dialog stays alive for the answer; one that came after `forget` does nothing.
  rt::Ref<EditorFileDialog> self(this);
  auto answer = [self](std::function<void()> act) {
    return rt::fn([self, act = std::move(act)](rt::Args) {
      // Cleared before the action runs, so one question acts at most once and the action may start
      // another load or save.
      if (self->asking_) {
        self->asking_ = false;
        act();
      }
      return rt::Value();
    });
  };
  screen.persistentUpdate = false;
  screen.openSubState(rt::make<Prompt>(question, 0, answer(std::move(yes)), answer(std::move(no))));
}

void EditorFileDialog::write(const std::string& path, const std::string& fileName) {
  // Taken out before the write, so that neither outcome leaves text behind; a moved-from string
  // has no promised content, hence the explicit clear.
  const std::string text = std::move(pending_);
  pending_.clear();
  try {
    rt::File::writeAtomic(path, text.data(), text.size());
  } catch (const std::exception& e) {
    saveFailed(std::string("cannot write the file: ") + e.what());
    return;
  }
  saveDone(path, fileName);
}

void EditorFileDialog::saveDone(const std::string& path, const std::string& fileName) {
  // Both kinds of save end here once the file is written, whether by the dialog or by `write`.
  if (pixie::PxG::log) pixie::PxG::log->notice(rt::Value(saveWords.savedLog));
  // Edits made while the dialog was open are not in the file: they stay unsaved.
  const bool editedSince = unsaved && !unsaved->clearUnlessEditedSince(editsAtSave_);
  if (saved) saved();
  // Saved into another folder than proposed: the game does not look there.
  // Saved where proposed over a base-game file: it replaces that file.
  const std::string savedAt = realPath(path);
  std::string note;
  // Only folders are compared, so another name in the proposed folder gets no note. The
  // replacement note below needs the exact proposed file, since `shadowed_` was found for that
  // name alone.
  if (!proposed_.empty() && rt::Path::directory(savedAt) != rt::Path::directory(proposedPath_))
    note = " (the game reads these from " + rt::Path::directory(proposed_) + "/)";
  else if (!shadowed_.empty() && savedAt == proposedPath_)
    note = " (it replaces the base game's " + shadowed_ + " while the mod is on)";
  if (editedSince) note += " (the edits made since are not in it and stay unsaved)";
  dropMadeFolders();  // those written into are not empty and stay
  tell(saveWords.saved + " " + fileName + note, false);
}

void EditorFileDialog::saveFailed(const std::string& reason) {
  // Every failure after the dialog closes comes here: the text is dropped, so a new attempt starts
  // from the record again.
  pending_.clear();
  dropMadeFolders();
  if (pixie::PxG::log) pixie::PxG::log->error(rt::Value(saveWords.failedLog));
  tell(saveWords.failed + (reason.empty() ? std::string() : ": " + reason), true);
}

// The edit count and the dirty flag are left as they are, so the editor still holds unsaved edits
// after a cancel.
void EditorFileDialog::onSaveCancel() {
  if (!_file || !saving) return;
  release();
  pending_.clear();
  dropMadeFolders();
  tell(saveWords.cancelled, false);
}

void EditorFileDialog::onSaveError(const std::string& reason) {
  if (!_file || !saving) return;
  release();
  saveFailed(reason);
}

std::string EditorFileDialog::toText(const rt::Value& record) { return rt::Json::stringify(record, "\t"); }

// Gives true with the record in `out`, or false with `out` null and the reason in `why`;
// exceptions from reading do not leave it.
bool EditorFileDialog::readRecord(const std::string& path, rt::Value& out, std::string& why) {
  out = rt::Value();
  std::string text;
  try {
    text = rt::File::getContent(path);
  } catch (const std::exception& e) {
    why = std::string("cannot read it (") + e.what() + ")";
    return false;
  }
  if (text.empty()) {
    why = "the file is empty";
    return false;
  }
  std::string error;
  if (!rt::Json::tryParse(text, out, &error)) {
    // Reset again in case the failed parse left something, since `onLoadComplete` words its
    // message by whether the record is null.
    out = rt::Value();
    why = "not valid JSON: " + error;
    return false;
  }
  return true;
}

// Returns the first problem only, in the order of `keys`. A key present with the value null counts
// as missing, while false, 0 or an empty string passes.
std::string EditorFileDialog::requireKeys(const rt::Value& record, std::initializer_list<const char*> keys) {
  if (!record.isRecord()) return "not a JSON object";
  for (const char* key : keys)
    if (record.asRecord()->get(key).isNull()) return std::string("it has no ") + key;
  return {};
}

std::string EditorFileDialog::loadedName(const std::string& fileName) {
  // Cuts the 5 characters of ".json", so "a.b.json" gives "a.b"; a name with another ending loses
  // its extension below.
  if (rt::StringTools::endsWith(fileName, ".json")) return fileName.substr(0, fileName.size() - 5);
  return rt::Path::withoutExtension(fileName);
}

}  // namespace game

using game::EditorFileDialog;

// The defaults let scripts leave out arguments: an empty folder makes `load` browse without a
// starting place, an empty reason is left out of the error line, and an empty alternative is
// skipped by `ownFileName`. The editor's callbacks, such as `accept` and `check`, are not
// registered here.
RT_REFLECT(EditorFileDialog, "states.editors.EditorFileDialog") {
  c.field("_file", &EditorFileDialog::_file)
      .field("saving", &EditorFileDialog::saving)
      .field("status", &EditorFileDialog::status)
      .method("isOpen", &EditorFileDialog::isOpen)
      .method("load", &EditorFileDialog::load, {rt::Value("")})
      .method("asking", &EditorFileDialog::asking)
      .method("save", &EditorFileDialog::save)
      .method("saveTo", &EditorFileDialog::saveTo)
      .method("forget", &EditorFileDialog::forget)
      .method("onLoadComplete", &EditorFileDialog::onLoadComplete)
      .method("onLoadCancel", &EditorFileDialog::onLoadCancel)
      .method("onLoadError", &EditorFileDialog::onLoadError, {rt::Value("")})
      .method("onSaveComplete", &EditorFileDialog::onSaveComplete)
      .method("onSaveCancel", &EditorFileDialog::onSaveCancel)
      .method("onSaveError", &EditorFileDialog::onSaveError, {rt::Value("")})
      .staticMethod("toText", &EditorFileDialog::toText)
      .staticMethod("loadedName", &EditorFileDialog::loadedName)
      .staticMethod("gamePlace", &EditorFileDialog::gamePlace)
      .staticMethod("saveRefusal", &EditorFileDialog::saveRefusal)
      .staticMethod("baseGameHas", &EditorFileDialog::baseGameHas)
      .staticMethod("shadowWarning", &EditorFileDialog::shadowWarning)
      .staticMethod("ownFileName", &EditorFileDialog::ownFileName, {rt::Value(), rt::Value(), rt::Value("")})
      .staticMethod("replaceQuestion", &EditorFileDialog::replaceQuestion)
      .constructor<>();
}
