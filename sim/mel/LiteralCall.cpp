// The same arguments the evaluator would build one by one (Evaluator::evalInvocation).
#include "LiteralCall.h"

namespace halodeck::mel::detail {

namespace {

bool isLiteral(Kind k) { return k == Kind::IntLit || k == Kind::FloatLit || k == Kind::StrLit; }

}  // namespace

// Arguments keep their order, and the first one that is neither a flag nor a literal discards the
// whole invocation.
std::unique_ptr<const LiteralCall> makeLiteralCall(const Node& call) {
  auto literal = std::make_unique<LiteralCall>();
  Invocation& inv = literal->invocation;
  inv.name = call.text;
  inv.line = call.line;
  inv.column = call.column;
  inv.args.reserve(call.kids.size());
  for (const NodePtr& k : call.kids) {
    Arg a;
    if (k->kind == Kind::FlagArg) {
      a.isFlag = true;
      a.text = k->text;
    } else if (isLiteral(k->kind)) {
      if (k->kind == Kind::IntLit) {
        a.value = Value::makeInt(k->ival);
      } else if (k->kind == Kind::FloatLit) {
        a.value = Value::makeFloat(k->fval);
      } else {
        a.value = Value::makeString(k->text);
        // A string is charged twice, here for its value and below for its argument text: abc in
        // command form costs 3 + 3. Flags add nothing.
        literal->work += k->text.size();
      }
      // This has to follow the value's construction, because call form takes its text from that
      // value.
      a.text = argumentText(call, *k, a.value);
      literal->work += a.text.size();
    } else {
      return nullptr;
    }
    inv.args.push_back(std::move(a));
  }
  return literal;
}

std::string argumentText(const Node& call, const Node& arg, const Value& value) {
  // An empty literal text falls back to the value's own print.
  const bool asWritten = call.kind == Kind::Command && !arg.text.empty() && isLiteral(arg.kind);
  return asWritten ? arg.text : value.asString();
}

}  // namespace halodeck::mel::detail
