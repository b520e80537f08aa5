/*
 * Turns a tree of enum values into linked CodeNodes in one recursive pass. Code::of starts at
 * depth 0; lay has layNode build a node and its children and then picks the function that will
 * visit it. A value that is no expression becomes an invalid node and a subtree too far down a
 * deferred one, and both are left for the evaluator to meet when it gets there. The Code owns its
 * nodes and they point at each other with plain pointers, so whoever runs a node must keep its
 * Code alive.
 */
#include "tidescript/Code.h"

#include "runtime/Array.h"
#include "tidescript/Interp.h"

namespace tidescript {

using rt::Value;
using E = ExprK;

namespace {

// The unary operators in the order the evaluator numbers them.
int32_t unopIndex(const Value& op) {
  if (!op.isString()) return -1;
  // Interp::evalCode switches on these positions ("++" is 2, "~" is 4), so the list and that
  // switch have to change together.
  static const char* const kUnops[] = {"!", "-", "++", "--", "~"};
  for (int32_t i = 0; i < 5; ++i)
    if (op.asString() == kUnops[i]) return i;
  return -1;
}

}  // namespace

rt::Ref<Code> Code::of(const Value& tree) {
  auto code = rt::make<Code>();
  // The tree is kept because EBinop nodes hold a plain pointer into it.
  code->tree_ = tree;
  code->root_ = code->lay(tree, 0);
  return code;
}

CodeNode& Code::add(int32_t kind, const Value& value) {
  // A deque leaves its elements in place when it grows at the end. The reference layNode holds
  // while it lays the children, and the pointers between nodes, depend on that.
  CodeNode& n = nodes_.emplace_back();
  n.kind = kind;
  n.value = value;
  n.code = this;
  return n;
}

std::vector<const CodeNode*> Code::items(const Value& list, int depth) {
  std::vector<const CodeNode*> out;
  // A value that is no list counts as an empty one.
  if (!list.isArray()) return out;
  out.reserve(list.asArray()->size());
  for (const Value& v : list.asArray()->items) out.push_back(lay(v, depth));
  return out;
}

const CodeNode* Code::lay(const Value& v, int depth) {
  const CodeNode* n = layNode(v, depth);
  // The step is chosen last, since stepFor reads the kind that layNode has set.
  const_cast<CodeNode*>(n)->step = Interp::stepFor(*n);
  return n;
}

const CodeNode* Code::layNode(const Value& v, int depth) {
  const rt::EnumValue* e = exprNode(v);
  if (!e) return &add(CodeNode::kInvalid, v);
  // The root is at depth 0, so levels 0 to 255 are laid out and a node at 256 keeps only its
  // value. Interp::laid later starts that value again from 0.
  if (depth >= kDepth) return &add(CodeNode::kDeferred, v);
  ++depth;
  const std::vector<Value>& p = e->params;
  const auto kind = E(e->index);
  switch (kind) {
    case E::EConst: {
      // A constant that is no Const value is a tree made wrongly by hand: it fails as a bad node.
      if (!p[0].isEnum() || p[0].asEnum()->params.empty()) return &add(CodeNode::kInvalid, v);
      return &add(int32_t(kind), p[0].asEnum()->params[0]);
    }
    case E::EIdent: return &add(int32_t(kind), p[0]);
    default: break;
  }
  CodeNode& n = add(int32_t(kind), Value());
  switch (kind) {
    case E::EVar:
      n.text = p[0].toString();
      n.a = optional(p[2], depth);
      break;
    case E::EParent:
    case E::ECheckType: n.a = lay(p[0], depth); break;
    case E::EMeta: n.a = lay(p[2], depth); break;
    case E::EBlock: n.list = items(p[0], depth); break;
    case E::EField:
      n.a = lay(p[0], depth);
      n.text = p[1].toString();
      break;
    case E::EBinop:
      n.value = p[0];
      n.tree = e;
      // Interp::arrayDecl reads this flag to tell a map literal from a list.
      n.flag = p[0].toString() == "=>";
      n.a = lay(p[1], depth);
      n.b = lay(p[2], depth);
      break;
    case E::EUnop:
      n.value = p[0];
      n.op = unopIndex(p[0]);
      n.flag = p[1].toBool();
      n.a = lay(p[2], depth);
      break;
    case E::ECall:
      n.a = lay(p[0], depth);
      n.list = items(p[1], depth);
      break;
    case E::EIf:
    case E::ETernary:
      n.a = lay(p[0], depth);
      n.b = lay(p[1], depth);
      // A missing else stays a null pointer and gives null, while a ternary's third part is laid
      // out whatever it holds.
      n.c = kind == E::EIf ? optional(p[2], depth) : lay(p[2], depth);
      break;
    case E::EWhile:
    case E::EDoWhile:
      n.a = lay(p[0], depth);
      n.b = lay(p[1], depth);
      break;
    case E::EFor:
      n.text = p[0].toString();
      n.a = lay(p[1], depth);
      n.b = lay(p[2], depth);
      break;
    case E::EFunction: {
      auto f = std::make_unique<FunctionLayout>();
      if (p[0].isArray())
        for (const Value& a : p[0].asArray()->items) {
          f->names.push_back(a.get("name").toString());
          // Anything but a true Bool, a missing entry included, makes the argument mandatory.
          bool o = a.get("opt").isBool() && a.get("opt").asBool();
          f->opt.push_back(o);
          if (!o) ++f->mandatory;
        }
      f->named = !p[2].isNull();
      if (f->named) f->name = p[2].toString();
      n.function = std::move(f);
      n.a = lay(p[1], depth);
      break;
    }
    case E::EReturn:
    case E::EThrow: n.a = kind == E::EReturn ? optional(p[0], depth) : lay(p[0], depth); break;
    case E::EArray:
      n.a = lay(p[0], depth);
      n.b = lay(p[1], depth);
      break;
    case E::EArrayDecl: n.list = items(p[0], depth); break;
    case E::ENew:
      n.text = p[0].toString();
      n.list = items(p[1], depth);
      break;
    case E::ETry:
      n.a = lay(p[0], depth);
      n.text = p[1].toString();
      n.c = lay(p[3], depth);
      break;
    case E::EObject:
      if (p[0].isArray())
        for (const Value& f : p[0].asArray()->items) n.fields.push_back({f.get("name").toString(), lay(f.get("e"), depth)});
      break;
    case E::ESwitch:
      n.a = lay(p[0], depth);
      if (p[1].isArray())
        for (const Value& c : p[1].asArray()->items) {
          CodeNode::Case out;
          Value values = c.get("values");
          out.hasValues = values.isArray();
          // Without a list the case keeps a null expr, so hasValues has to be tested before expr
          // is used.
          if (out.hasValues) {
            out.values = items(values, depth);
            out.expr = lay(c.get("expr"), depth);
          }
          n.cases.push_back(std::move(out));
        }
      n.c = optional(p[2], depth);
      break;
    case E::EBreak:
    case E::EContinue:
    case E::EConst:
    case E::EIdent: break;
  }
  return &n;
}

}  // namespace tidescript
