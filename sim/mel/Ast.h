// Syntax tree of a parsed MEL source: one node type for statements and
// expressions, kept simple so the evaluator can walk it with a switch.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FlagParser.h"
#include "mel/Interpreter.h"
#include "mel/Value.h"

namespace halodeck::mel::detail {

enum class Kind {
  // expressions
  IntLit,     // ival
  FloatLit,   // fval
  StrLit,     // text
  Var,        // text = name without '$'
  Index,      // text = variable name; kids[0] = index
  ArrayLit,   // kids = elements
  Unary,      // text = "-", "+" or "!"; kids[0]
  Binary,     // text = operator; kids[0], kids[1]
  Ternary,    // kids[0] ? kids[1] : kids[2]
  Assign,     // text = "=", "+=", ...; kids[0] = Var/Index target, kids[1] = value
  IncDec,     // text = "++"/"--"; flag = prefix; kids[0] = Var/Index target
  Call,       // name(args): text = name; kids = argument expressions
  Command,    // command form or back-quoted: text = name; kids = FlagArg/values
  FlagArg,    // "-flag" in command form: text = flag name
  VectorLit,  // <<x, y, z>>: kids = the three components
  Component,  // $v.x: ival = 0, 1 or 2 (x, y, z); kids[0] = Var/Index of the vector
  Cast,       // (int)x, int(x): type = the type converted to; kids[0]
  Catch,      // catch(expr): flag = quiet (catchQuiet); kids[0] = expression or command
  // statements
  Empty,
  Block,       // kids = statements
  ExprStmt,    // kids[0]
  Decl,        // type, flag = global; kids = Declarator
  Declarator,  // text = name; flag = array; kids[0] = size or null, kids[1] = init or null
  If,          // kids[0] cond, kids[1] then, kids[2] else or null
  While,       // kids[0] cond, kids[1] body
  DoWhile,     // kids[0] body, kids[1] cond
  For,         // kids[0] init (Block of ExprStmt), kids[1] cond or null, kids[2] step, kids[3] body
  ForIn,       // text = variable; kids[0] array expr, kids[1] body
  Switch,      // kids[0] value, kids[1..] Case
  Case,        // kids[0] label, null for 'default'; kids[1..] statements up to the next label
  Return,      // kids[0] value or null
  Break,
  Continue,
  ProcDef,  // text = name; type = return type; flag = global;
            // kids = parameter Declarators (type in Node::type), last kid = body Block
};

struct Node;
using NodePtr = std::unique_ptr<Node>;

// A command or call whose arguments are all written out as literals
// (`control -e -vis 0 OVK_main7`) evaluates to the same invocation every time:
// it is built once, when parsed, and handed to every run.
struct LiteralCall {
  Invocation invocation;
  unsigned long long work = 0;  // what evaluating the arguments one by one charges

  // What the first run found out, kept for the next ones: finding it again
  // would give the same. A program only ever runs in the evaluator that parsed it.
  mutable std::unique_ptr<const FlagMemo> flags;  // as the built-in first read them
  mutable const std::function<Value(const Invocation&)>* builtin = nullptr;  // null: none
  mutable bool builtinLookedUp = false;  // built-ins are fixed, so one look is enough
};

struct Node {
  Kind kind = Kind::Empty;
  int line = 0;
  int column = 0;
  std::string text;
  long long ival = 0;
  double fval = 0.0;
  Type type = Type::Void;
  bool flag = false;
  int depth = 1;  // height of this subtree, bounded by the parser
  std::vector<NodePtr> kids;
  std::unique_ptr<const LiteralCall> literalCall;  // Command and Call only, when literal

  const Node* kid(size_t k) const { return k < kids.size() ? kids[k].get() : nullptr; }
};

// Not changed once parsed (but for what literal calls keep of their first run):
// runs of the same source share one Program.
struct Program {
  std::vector<NodePtr> statements;
  // The text parsed, and where each of its lines starts (lineStarts[0] for line 1),
  // so that an error can show its line.
  std::string source;
  std::vector<std::size_t> lineStarts;
  // Bytes of C++ stack the parse went down to, from its start, at its nesting
  // checks; a parse started with less room left would have stopped there.
  std::size_t parseStackUse = 0;
  bool definesProcedures = false;  // a top-level statement is a ProcDef
};

}  // namespace halodeck::mel::detail
