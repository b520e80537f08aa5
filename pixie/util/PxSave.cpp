/*
 * Gives game code and scripts a save to bind, edit and write, on top of the stores PxSharedObject
 * keeps. A status value drives it: bind moves it from EMPTY to BOUND, a failed flush moves it to
 * ERROR, and destroy returns it to EMPTY. Calls that need the store go through checkStatus first,
 * which logs why a save is not usable. Names and paths are cleaned before they reach the store.
 */
#include "pixie/util/PxSave.h"

#include "pixie/util/PxEngineLog.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace pixie {

rt::EnumInfo& PxSaveStatus::info() {
  // The numbers are parameter counts. The order of the entries must follow the EMPTY, BOUND and
  // ERROR constants, because create picks a constructor by its index.
  static rt::EnumInfo* e = new rt::EnumInfo("pixie.util.PxSaveStatus", {{"EMPTY", 0}, {"BOUND", 2}, {"ERROR", 1}});
  return *e;
}
rt::Ref<rt::EnumValue> PxSaveStatus::empty() { return info().create(EMPTY); }
rt::Ref<rt::EnumValue> PxSaveStatus::bound(const std::string& name, const std::optional<std::string>& path) {
  // get_name and get_path read these parameters by position: name at 0, path at 1, with null for
  // no path.
  return info().create(BOUND, {rt::Value(name), path ? rt::Value(*path) : rt::Value()});
}
rt::Ref<rt::EnumValue> PxSaveStatus::error(const std::string& message) {
  return info().create(ERROR, {rt::Value(message)});
}

PxSave::PxSave() : status(PxSaveStatus::empty()) {}

std::optional<std::string> PxSave::get_name() const {
  if (!get_isBound()) return std::nullopt;
  return status->params[0].asString();
}

std::optional<std::string> PxSave::get_path() const {
  if (!get_isBound() || status->params[1].isNull()) return std::nullopt;
  return status->params[1].asString();
}

// The null test matters because status is a plain field that can be assigned from outside.
bool PxSave::get_isBound() const { return status && status->index == PxSaveStatus::BOUND; }

bool PxSave::bind(const std::string& rawName, std::optional<std::string> rawPath) {
  // Any earlier binding is dropped without a flush. Its store stays in PxSharedObject's map, so
  // unsaved changes are still there on a later bind and are flushed at exit.
  destroy();
  std::string name = validateAndWarn(rawName, "name");
  std::optional<std::string> path;
  // A missing path stays missing, which lets getLocal choose the default folder.
  if (rawPath) path = validateAndWarn(*rawPath, "path");
  try {
    _sharedObject = PxSharedObject::getLocal(name, path);
    status = PxSaveStatus::bound(name, path);
  } catch (const prism::Error& e) {
    // The cleaned name and path are logged, not the raw ones. After this the save is unbound, with
    // null data.
    engineLog::error("Error:" + e.message() + " name:\"" + name + "\", path:" + (path ? "\"" + *path + "\"" : "null") + ".");
    destroy();
    return false;
  }
  // Only ever switched on: the store may be shared with another save that set it, so a save
  // without the flag leaves it alone.
  if (writesWhatItCan) _sharedObject->writesWhatItCan = true;
  data = _sharedObject->data;
  return true;
}

bool PxSave::flush(int32_t minFileSize) {
  if (!checkStatus()) return false;
  try {
    // The store writes its own record, so a different record assigned to data is not what gets
    // saved. An empty record counts as flushed without a file being written.
    if (_sharedObject->flush(minFileSize) != prism::SharedObjectFlushStatus::FLUSHED)
      status = PxSaveStatus::error("PxSave is requesting extra storage space.");
  } catch (const prism::Error&) {
    status = PxSaveStatus::error("There was an problem flushing the save data.");
  }
  // Called again for its log line: if the write just failed, the status is now ERROR and its
  // message is reported. get_isBound then gives false, and so does every later flush until bind
  // succeeds.
  checkStatus();
  return get_isBound();
}

bool PxSave::close(int32_t minFileSize) {
  // The result must be taken before destroy, which resets the status. The save ends up unbound
  // whether or not the write worked.
  bool saved = flush(minFileSize);
  destroy();
  return saved;
}

bool PxSave::erase() {
  if (!checkStatus()) return false;
  _sharedObject->clear();
  // clear gives the store a new record, so data has to be pointed at it; otherwise later edits
  // would go to the old record and never be written.
  data = _sharedObject->data;
  return true;
}

// Only lets go of the store. The file is untouched, and the store itself lives on in
// PxSharedObject's map.
void PxSave::destroy() {
  _sharedObject = nullptr;
  status = PxSaveStatus::empty();
  data = nullptr;
}

bool PxSave::isEmpty() const { return !data || data->size() == 0; }

// Without overwrite, existing fields win: merging {a: 2, b: 3} into {a: 1} gives {a: 1, b: 3}. A
// source with no fields returns true without a flush, even on an unbound save. With fields but no
// binding, nothing is copied and flush returns false.
bool PxSave::mergeData(const rt::Value& sourceData, bool overwrite, int32_t minFileSize) {
  std::vector<std::string> names = rt::reflect::fields(sourceData);
  if (data) {
    for (const std::string& f : names)
      if (overwrite || !data->has(f)) data->set(f, rt::reflect::getField(sourceData, f));
  }
  if (names.empty()) return true;
  return flush(minFileSize);
}

bool PxSave::mergeDataFrom(const std::string& name, std::optional<std::string> path, bool overwrite, bool eraseSave,
                           int32_t minFileSize) {
  // Checked first, so the other save is neither loaded nor erased when this one has nowhere to put
  // its fields.
  if (!checkStatus()) return false;
  auto other = rt::make<PxSave>();
  if (!other->bind(name, path)) {
    other->destroy();
    return false;
  }
  bool result = mergeData(rt::Value(other->data), overwrite, minFileSize);
  if (eraseSave) other->erase();
  other->destroy();
  return result;
}

bool PxSave::checkStatus() {
  // A null status is treated as EMPTY. A save in ERROR logs its stored message on each call.
  switch (status ? status->index : PxSaveStatus::EMPTY) {
    case PxSaveStatus::BOUND:
      return true;
    case PxSaveStatus::ERROR:
      engineLog::error(status->params[0].asString());
      return false;
    default:
      engineLog::warn(UNBOUND_WARNING);
      return false;
  }
}

namespace {
// Made on first use, so saves bound from other start-up code find it ready.
rt::EReg& invalidCharsRegex() {
  static rt::Ref<rt::EReg> r = rt::make<rt::EReg>("[ ~%&\\\\;:\"',<>?#]+", "g");
  return *r;
}
}  // namespace

// The same regex object validate uses. The functions here call invalidCharsRegex directly rather
// than this member, which may not be set yet during start-up.
rt::Ref<rt::EReg> PxSave::invalidChars(&invalidCharsRegex());

// For example "my  save?" becomes "my-save-": the two spaces are one run. A slash is not in the
// set, so a name can still hold folders.
std::string PxSave::validate(const std::string& text) { return invalidCharsRegex().replace(text, "-"); }

std::string PxSave::validateAndWarn(const std::string& text, const std::string&) { return validate(text); }

bool PxSave::hasInvalidChars(const std::string& text) { return invalidCharsRegex().match(text); }

}  // namespace pixie

using pixie::PxSave;

RT_REFLECT(PxSave, "pixie.util.PxSave") {
  // Makes the status enum's record now instead of at the first save.
  pixie::PxSaveStatus::info();
  c.field("data", &PxSave::data)
      .field("status", &PxSave::status)
      .field("_sharedObject", &PxSave::_sharedObject)
      .readonly("name", &PxSave::get_name)
      .readonly("path", &PxSave::get_path)
      .readonly("isBound", &PxSave::get_isBound)
      .method("bind", &PxSave::bind)
      .method("flush", &PxSave::flush, {rt::Value(0)})
      .method("close", &PxSave::close, {rt::Value(0)})
      .method("erase", &PxSave::erase)
      .method("destroy", &PxSave::destroy)
      .method("isEmpty", &PxSave::isEmpty)
      .method("mergeData", &PxSave::mergeData, {rt::Value(false), rt::Value(0)})
      .method("mergeDataFrom", &PxSave::mergeDataFrom, {rt::Value(), rt::Value(false), rt::Value(true), rt::Value(0)})
      .method("checkStatus", &PxSave::checkStatus)
      .staticMethod("validate", &PxSave::validate)
      .staticMethod("validateAndWarn", &PxSave::validateAndWarn)
      .staticMethod("hasInvalidChars", &PxSave::hasInvalidChars)
      .staticField("invalidChars", &PxSave::invalidChars)
      .constructor<>();
}
