/*
 * Builds failure kinds as union values and turns them into message text. The builders store
 * arguments by position and message reads them back by position, so Kind, the constructor list,
 * the builders and the switch must change together. An absent text travels as null and appears in
 * a message as the word "null".
 */
#include "tidescriptBase/ErrorDef.h"

#include "runtime/text/Utf8.h"

namespace tidescriptBase {

// Entries follow the order of Kind, because a Kind serves as the index into ctors and as the
// constructor number; the number beside each name is its arity. The object is made on first use
// and never deleted, so values can refer to it until the process ends.
rt::EnumInfo& ErrorDef::info() {
  static rt::EnumInfo* e = new rt::EnumInfo("tidescriptBase.ErrorDef", {{"EDuplicate", 1},
                                                                        {"EInvalidChar", 1},
                                                                        {"EUnexpected", 1},
                                                                        {"EFunctionAssign", 1},
                                                                        {"EUnterminatedString", 0},
                                                                        {"EUnterminatedComment", 0},
                                                                        {"EInvalidPreprocessor", 1},
                                                                        {"EUnknownVariable", 1},
                                                                        {"EInvalidIterator", 1},
                                                                        {"EInvalidOp", 1},
                                                                        {"EInvalidAccess", 1},
                                                                        {"EUnmatchingType", 3},
                                                                        {"ECustom", 1},
                                                                        {"EInvalidFinal", 1},
                                                                        {"EUnexistingField", 2},
                                                                        {"EUnknownIdentifier", 1},
                                                                        {"EUpperCase", 0}});
  return *e;
}

namespace {
// nullopt becomes null, while an empty string stays a string; message depends on the difference
// when it tests for a variable name.
rt::Value text(const std::optional<std::string>& s) { return s ? rt::Value(*s) : rt::Value(); }
std::string show(const rt::Value& v) { return v.toString(); }  // null shows as "null"
}  // namespace

// For a kind of arity 0 the text is dropped, so make(EUpperCase, "x") equals make(EUpperCase).
// EInvalidChar has its own builder because message reads its argument as a number.
rt::Value ErrorDef::make(Kind k, std::optional<std::string> t) {
  const rt::EnumInfo& e = info();
  if (e.ctors[size_t(k)].arity == 0) return rt::Value(e.create(k));
  return rt::Value(e.create(k, {text(t)}));
}

rt::Value ErrorDef::invalidChar(int32_t code) { return rt::Value(info().create(EInvalidChar, {rt::Value(code)})); }

rt::Value ErrorDef::unmatchingType(std::optional<std::string> expected, std::optional<std::string> actual,
                                   std::optional<std::string> variable) {
  return rt::Value(info().create(EUnmatchingType, {text(expected), text(actual), text(variable)}));
}

std::string ErrorDef::message(const rt::Value& kind) {
  // Any value is accepted: one that is not of this union, null included, is shown by its own text.
  if (!kind.isEnum() || kind.asEnum()->enumInfo != &info()) return show(kind);
  const rt::EnumValue& e = *kind.asEnum();
  const auto& p = e.params;
  switch (e.index) {
    case EDuplicate: return "Duplicate class field declaration (" + show(p[0]) + ").";
    case EInvalidChar: {
      // The character as text, as String.fromCharCode makes it: a byte of a
      // UTF-8 sequence read alone must not leave the message broken text.
      int32_t c = p[0].toInt();
      // Code 0 is named EOF. A negative code, or one above 0x10FFFF, leaves the quotes empty but
      // still prints the number: 65 gives 'A' (65) and -1 gives '' (-1).
      std::string ch = c == 0 ? std::string("EOF") : c > 0 && c <= 0x10FFFF ? rt::utf8::fromCodePoint(char32_t(c)) : std::string();
      return "Invalid character: '" + ch + "' (" + std::to_string(c) + ")";
    }
    case EUnexpected: return "Unexpected " + show(p[0]);
    case EFunctionAssign:
      return "Cannot rebind this method (" + show(p[0]) + ") : please use 'dynamic' before method declaration";
    case EUnterminatedString: return "Unterminated string";
    case EUnterminatedComment: return "Unterminated comment";
    case EInvalidPreprocessor: return "Invalid preprocessor (" + show(p[0]) + ")";
    case EUnknownVariable: return "Unknown variable: " + show(p[0]);
    case EInvalidIterator: return "Invalid iterator: " + show(p[0]);
    case EInvalidOp: return "Invalid operator: " + show(p[0]);
    case EInvalidAccess: return "Tried to access a null variable " + show(p[0]);
    case EUnmatchingType:
      // The actual type comes first in the text though it is the second argument: ("Int",
      // "String", "x") reads String should be Int for variable "x". With a null variable the
      // sentence ends after Int.
      return show(p[1]) + " should be " + show(p[0]) +
             (p[2].isNull() ? std::string(".") : " for variable \"" + show(p[2]) + "\".");
    case ECustom: return show(p[0]);
    case EInvalidFinal: return "You cannot reassign a value to the final variable \"" + show(p[0]) + "\".";
    // Here too the order is reversed: ("x", "Foo") reads Foo has no field x.
    case EUnexistingField: return show(p[1]) + " has no field " + show(p[0]);
    case EUnknownIdentifier: return "Unknown identifier: " + show(p[0]) + ".";
    case EUpperCase: return "Package name cannot have capital letters.";
  }
  // Each present kind has a case above; one added to the union without a case would end here and
  // show as the value's own text.
  return show(kind);
}

}  // namespace tidescriptBase
