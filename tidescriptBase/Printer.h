// Printer: turns a syntax tree back into source-like text, and type trees
// into type text; also gives every Error its text.
#pragma once

#include <string>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace tidescriptBase {

class Expr;
class CType;
class Error;

class PX_TIDESCRIPTBASE_API Printer final : public rt::Object {
  RT_CLASS(Printer, rt::Object)

 public:
  Printer() = default;

  std::string buf;
  std::string tabs;

  std::string exprToString(const Expr* e);
  std::string typeToString(const CType* t);
  static std::string toString(const Expr* e);
  static std::string errorToString(const Error& e);

  void add(const rt::Value& s);
  void add(const std::string& s) { buf += s; }
  void add(const char* s) { buf += s; }
  void addType(const CType* t);
  void type(const CType* t);
  void expr(const Expr* e);

  // The text of a float constant, written so that it reads back as a float.
  static std::string floatText(double f);
};

}  // namespace tidescriptBase
