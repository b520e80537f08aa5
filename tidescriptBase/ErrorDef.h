// ErrorDef: the 17 kinds of failure of the interpreter, as values of the
// union "tidescriptBase.ErrorDef", and the message text of each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Enum.h"
#include "runtime/Value.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API ErrorDef {
 public:
  enum Kind : int32_t {
    EDuplicate,
    EInvalidChar,
    EUnexpected,
    EFunctionAssign,
    EUnterminatedString,
    EUnterminatedComment,
    EInvalidPreprocessor,
    EUnknownVariable,
    EInvalidIterator,
    EInvalidOp,
    EInvalidAccess,
    EUnmatchingType,
    ECustom,
    EInvalidFinal,
    EUnexistingField,
    EUnknownIdentifier,
    EUpperCase,
  };

  static rt::EnumInfo& info();

  // A kind with its arguments (a text argument given as nullopt is null).
  static rt::Value make(Kind k, std::optional<std::string> text = std::nullopt);
  static rt::Value invalidChar(int32_t code);
  static rt::Value unmatchingType(std::optional<std::string> expected, std::optional<std::string> actual,
                                  std::optional<std::string> variable);

  // The message of a kind ("Unexpected )", ...), without origin and line.
  static std::string message(const rt::Value& kind);
};

}  // namespace tidescriptBase
