// VUzirud: one TideScript script: its parser and evaluator, its source (a
// file or a text), its variables, and calls of the functions it defines by
// name. The class also keeps the registry of live scripts and the variables
// shared by every new script.
//
// A script's own errors never leave it: parse and run errors of the whole
// script are recorded in `parsingException`, errors of a called function in
// the call's CallResult. Only `set` (reserved words, classes not allowed)
// and `setSpecialObject` throw.
//
// Every run from the host has a budget (steps and seconds), so an endless
// loop ends in a recorded error instead of freezing the game; deep
// recursion ends in the evaluator's own "Stack overflow" error. What the
// script keeps from run to run has a limit too (`memoryLimit`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Array.h"
#include "runtime/ds/Map.h"
#include "runtime/regex/EReg.h"
#include "tidekit/backend/VUzirudException.h"
#include "tidekit/backend/VUzirudVer.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/Parser.h"

namespace tidekit {

// What one call of a script function gave.
class PX_TIDEKIT_API CallResult final : public rt::Object {
  RT_CLASS(CallResult, rt::Object)

 public:
  bool succeeded = false;
  std::string calledFunction;
  rt::Value returnValue;
  rt::Ref<rt::Array> exceptions = rt::make<rt::Array>();  // of VUzirudException
  std::optional<std::string> fileName;

  // The first recorded exception, or null.
  VUzirudException* firstException() const noexcept;
};

class PX_TIDEKIT_API VUzirud : public rt::Object {
  RT_CLASS(VUzirud, rt::Object)

 public:
  // `file`: a script path, or the source text itself when no such file exists.
  explicit VUzirud(const std::string& file = std::string(), bool preset = true, bool startExecute = true);
  ~VUzirud() override;

  std::optional<std::string> customOrigin;
  rt::Value returnValue;
  std::optional<int32_t> ID;
  bool typeCheck = false;
  double lastReportedTime = -1;
  double lastReportedCallTime = -1;
  rt::Ref<rt::Array> notAllowedClasses = rt::make<rt::Array>();
  rt::Ref<tidescriptBase::Interp> interp;
  rt::Ref<tidescriptBase::Parser> parser;
  std::string script;
  bool active = true;
  std::string scriptFile;
  bool traces = false;
  bool debugTraces = false;
  rt::Ref<VUzirudException> parsingException;
  std::string packagePath;
  bool _destroyed = false;

  static const std::string IGNORE_RETURN;
  static const std::string STOP_RETURN;
  // The version of the script library (7.7.0).
  static VUzirudVer VERSION;
  static std::optional<bool> defaultTypeCheck;
  static std::optional<bool> defaultDebug;
  static rt::Ref<rt::StringMap> globalVariables;
  static rt::Ref<rt::StringMap> global;
  static int32_t IDCount;
  // The budget of one run from the host: at most this many loop turns and
  // calls, and this many seconds of wall time.
  static int64_t runSteps;
  static double runSeconds;
  // The most one script's values may come to from run to run (bytes; 0: no
  // limit): past it the script's code runs no more (Interp::maxHeldBytes).
  static size_t memoryLimit;
  // Whether a script's source may be read from that path (the host installs
  // its sandbox; null lets every path through). A refused path counts as a
  // file that does not exist, so its text is taken as source.
  static bool (*mayReadFile)(std::string_view path);
  // Reads a script's source file (the host installs its sandbox's reader,
  // which opens it beneath the folder it is allowed in; null reads the file
  // the path names). Throws rt::Exception when it cannot be read.
  static std::string (*readSource)(const std::string& path);

  void doFile(const std::string& file);
  void execute();
  VUzirud* doString(const std::string& text, const std::optional<std::string>& origin = std::nullopt);
  VUzirud* set(const std::optional<std::string>& name, const rt::Value& value);
  VUzirud* unset(const std::optional<std::string>& name);
  rt::Value get(std::string_view name);
  bool exists(std::string_view name);
  rt::Ref<rt::StringMap> locals();
  rt::Ref<CallResult> call(const std::optional<std::string>& name, rt::Args args = {});
  VUzirud* clear();
  void resetInterp();
  virtual void destroy();
  virtual void preset();
  VUzirud* setClass(rt::ClassInfo* cls);
  VUzirud* setClassString(const std::string& name);
  VUzirud* setSpecialObject(const rt::Value& obj, bool includeFunctions = true,
                            const std::vector<std::string>& exclusions = {});
  std::optional<std::string> setPackagePath(const std::string& path);
  std::optional<std::string> get_packagePath() const;
  rt::Value get_variables() const;
  rt::Value get_parsingExceptions() const;
  std::optional<std::string> set_customOrigin(const std::optional<std::string>& origin);
  std::string toString() const override;
  // The name errors of this script carry: `customOrigin`, else the file, else "VUzirud".
  std::string originName() const;

  static rt::Ref<rt::Array> listScripts(const std::string& folder, const std::vector<std::string>& extensions = {});
  static std::optional<bool> set_defaultTypeCheck(std::optional<bool> value);
  static std::optional<bool> set_defaultDebug(std::optional<bool> value);
  static rt::Ref<rt::EReg> get_BlankReg();
  // Whether a path or text counts as empty.
  static bool blank(const std::string& text);

 private:
  rt::Value run(const std::string& text, const std::string& origin);
  void timingTrace(double seconds);
  static bool readable(const std::string& path);
  // An existing file that the read policy keeps from scripts.
  static bool refused(const std::string& path);
  void trace(const std::string& text) const;
};

}  // namespace tidekit
