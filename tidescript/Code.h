// Code: a tree of the classic language laid out once for the evaluator. Each
// node's kind, children, constant and names are read from its enum value when
// the tree is laid out, so that a visit neither decodes the tree again nor
// copies a name; the evaluator keeps on a node where it last found the
// node's global or operator. A Code holds the tree it was made from, and the
// layout is what the tree held then.
//
// A value that is no Expr node lays out as a node that fails when it runs,
// as the tree walk did; a tree nested deeper than one layout goes is laid out
// in parts, each the first time the evaluator reaches it, so that a tree
// built by hand deeper than the stack ends in the evaluator's stack error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Value.h"
#include "tidescript/Syntax.h"

namespace tidescript {

class Code;
class Interp;
struct CodeNode;

// Where a name node last found its local among the names of the frame in
// sight (LocalMap::find): the frame's number and the place of the name.
struct PX_TIDESCRIPT_API NameCache {
  uint64_t frame = UINT64_MAX;  // no frame's number (an empty frame's is 0)
  size_t at = SIZE_MAX;
};

// How the evaluator visits one node, picked when the node is laid out.
using CodeStep = rt::Value (*)(Interp&, const CodeNode&);

// What a function expression declares.
struct PX_TIDESCRIPT_API FunctionLayout {
  std::vector<std::string> names;  // the arguments
  std::vector<bool> opt;
  size_t mandatory = 0;
  std::string name;
  bool named = false;
};

struct PX_TIDESCRIPT_API CodeNode {
  // Kinds besides the tree's own (ExprK): a value that is no Expr node, and
  // a subtree laid out when it first runs.
  static constexpr int32_t kInvalid = -1;
  static constexpr int32_t kDeferred = -2;

  struct Case {
    bool hasValues = false;  // a case whose values are no list is passed over
    std::vector<const CodeNode*> values;
    const CodeNode* expr = nullptr;
  };
  struct Field {
    std::string name;
    const CodeNode* e = nullptr;
  };

  CodeStep step = nullptr;
  int32_t kind = kInvalid;
  int32_t op = -1;      // EUnop: which operator (an index into the evaluator's list), -1 for none it knows
  bool flag = false;    // EUnop: prefix; EBinop: a "=>" pair of a map literal
  const CodeNode* a = nullptr;
  const CodeNode* b = nullptr;
  const CodeNode* c = nullptr;
  std::vector<const CodeNode*> list;  // block statements, call arguments, list items, new's arguments
  // EConst: the constant; EIdent: the name; EBinop, EUnop: the operator;
  // kInvalid, kDeferred: the value of the tree.
  rt::Value value;
  std::string text;  // the name of EVar, EField, EFor, ETry, ENew as text
  std::unique_ptr<FunctionLayout> function;  // EFunction
  std::vector<Case> cases;                   // ESwitch
  std::vector<Field> fields;                 // EObject
  Code* code = nullptr;                      // the Code this node belongs to

  const rt::EnumValue* tree = nullptr;      // EBinop: the tree's node, whose operands a host's operator is handed
  // Where the evaluator found the node's global or operator last: the
  // position of the entry in its table, with the entry's key held so that
  // its identity tells the entry again.
  mutable size_t at = SIZE_MAX;
  mutable rt::Value key;
  // EBinop: the evaluator's own operator function last found there.
  mutable rt::Value found;
  mutable const void* own = nullptr;
  mutable rt::Ref<Code> deferred;  // kDeferred: the subtree once laid out
  mutable NameCache local;         // EIdent: where its local was found last
};

class PX_TIDESCRIPT_API Code final : public rt::Object {
 public:
  // Lays out a tree; any value may come, what is no Expr node fails when it runs.
  static rt::Ref<Code> of(const rt::Value& tree);
  const CodeNode& root() const noexcept { return *root_; }

 private:
  // How many levels one layout goes down before it leaves the rest for later.
  static constexpr int kDepth = 256;
  const CodeNode* lay(const rt::Value& v, int depth);
  const CodeNode* layNode(const rt::Value& v, int depth);
  const CodeNode* optional(const rt::Value& v, int depth) { return v.isNull() ? nullptr : lay(v, depth); }
  std::vector<const CodeNode*> items(const rt::Value& list, int depth);
  CodeNode& add(int32_t kind, const rt::Value& value);

  std::deque<CodeNode> nodes_;
  rt::Value tree_;
  const CodeNode* root_ = nullptr;
};

}  // namespace tidescript
