// PxSave: a named persistent object of fields.
//
// Bind it to a save name (and optionally a folder), read and write the fields
// of `data`, and `flush` to write them. `data` is the store object's own
// record, so two saves bound to one name and folder see each other's changes
// at once. Errors of binding and writing are reported through the engine log;
// a save whose write failed refuses further writes until it is bound again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/util/PxSharedObject.h"
#include "runtime/Enum.h"
#include "runtime/Record.h"
#include "runtime/regex/EReg.h"

namespace pixie {

// EMPTY; BOUND(name, path); ERROR(message)
struct PX_PIXIE_API PxSaveStatus {
  static constexpr int32_t EMPTY = 0;
  static constexpr int32_t BOUND = 1;
  static constexpr int32_t ERROR = 2;
  static rt::EnumInfo& info();
  static rt::Ref<rt::EnumValue> empty();
  static rt::Ref<rt::EnumValue> bound(const std::string& name, const std::optional<std::string>& path);
  static rt::Ref<rt::EnumValue> error(const std::string& message);
};

class PX_PIXIE_API PxSave : public rt::Object {
  RT_CLASS(PxSave, rt::Object)

 public:
  PxSave();

  rt::Ref<rt::Record> data;
  rt::Ref<rt::EnumValue> status;
  rt::Ref<PxSharedObject> _sharedObject;
  // The store it binds leaves out what it cannot write instead of failing
  // (PxSharedObject::writesWhatItCan): for the game's own saves. Not
  // reachable by name.
  bool writesWhatItCan = false;

  // The bound name and folder (null unless bound; the folder also when bound without one).
  std::optional<std::string> get_name() const;
  std::optional<std::string> get_path() const;
  bool get_isBound() const;

  bool bind(const std::string& name, std::optional<std::string> path = std::nullopt);
  bool flush(int32_t minFileSize = 0);
  bool close(int32_t minFileSize = 0);
  bool erase();
  void destroy();
  bool isEmpty() const;
  bool mergeData(const rt::Value& sourceData, bool overwrite = false, int32_t minFileSize = 0);
  bool mergeDataFrom(const std::string& name, std::optional<std::string> path = std::nullopt, bool overwrite = false,
                     bool eraseSave = true, int32_t minFileSize = 0);
  bool checkStatus();

  // Every run of the characters space ~ % & \ ; : " ' , < > ? # becomes one "-".
  static std::string validate(const std::string& text);
  static std::string validateAndWarn(const std::string& text, const std::string& label);
  static bool hasInvalidChars(const std::string& text);
  // A run of one or more of the characters above (global).
  static rt::Ref<rt::EReg> invalidChars;

  static constexpr const char* UNBOUND_WARNING = "You must call PxSave.bind() before you can read or write data.";
};

}  // namespace pixie
