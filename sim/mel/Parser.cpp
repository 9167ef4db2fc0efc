// Recursive-descent parser for MEL statements, with precedence climbing for
// binary operators; command-form arguments come from the lexer one by one.
#include "Parser.h"

#include <algorithm>

#include "LiteralCall.h"
#include "StackGuard.h"

namespace halodeck::mel::detail {

namespace {

// Turns MEL source text into a tree of nodes plus a table of line starts. parse() calls
// statement() until the input ends; statement() picks a method by the first token, and those
// methods call expression() for values and statement() again for bodies. Tokens come from one
// lexer, lx_, and where the first word does not settle the form, a method marks the position,
// reads ahead and resets. Children join their parents through adopt(), which limits the height of
// the tree, while Nest limits the recursion that builds it. The first syntax error ends the parse,
// so counters such as loopDepth_ need no repair on that path.
bool isTypeWord(const Token& t) {
  return t.kind == Tok::Ident &&
         (t.text == "string" || t.text == "int" || t.text == "float" || t.text == "vector");
}

// Any word but the first three gives String, so callers test isTypeWord() first; a wrong word
// would not be noticed here.
Type scalarType(const std::string& word) {
  if (word == "int") return Type::Int;
  if (word == "float") return Type::Float;
  if (word == "vector") return Type::Vector;
  return Type::String;
}

// primary() gives 1 for true, on and yes and 0 for the other words accepted here, so a new word
// for true must be added there too or it reads as 0. catchOf() tests the same six words.
bool isBooleanWord(const std::string& w) {
  return w == "true" || w == "on" || w == "yes" || w == "false" || w == "off" || w == "no";
}

bool isCatch(const Token& t) { return t.isWord("catch") || t.isWord("catchQuiet"); }

// Callers pass what scalarType() returned, so the default case stands for String.
Type arrayOf(Type t) {
  switch (t) {
    case Type::Int: return Type::IntArray;
    case Type::Float: return Type::FloatArray;
    case Type::Vector: return Type::VectorArray;
    default: return Type::StringArray;
  }
}

std::string describe(const Token& t) {
  switch (t.kind) {
    case Tok::End: return "end of input";
    case Tok::Ident: return "\"" + t.text + "\"";
    case Tok::Var: return "$" + t.text;
    case Tok::Int:
    case Tok::Float: return "number " + t.text;
    case Tok::Str: return "a string";
    case Tok::Punct: return "'" + t.text + "'";
  }
  return "?";
}

// A Component such as $v.x is left out on purpose: binary() refuses to assign to it with a message
// of its own, and ++ and -- do not accept it.
bool isLvalue(const Node& n) { return n.kind == Kind::Var || n.kind == Kind::Index; }

class Parser {
 public:
  // The tree may be four times as high as the recursion may be deep: with maxNesting 100, a tree
  // height of 400 is the limit. Long operator chains need this room, see adopt().
  Parser(std::string_view source, int maxNesting)
      : lx_(source), maxNesting_(maxNesting), maxTreeDepth_(maxNesting * 4) {}

  Program parse() {
    const std::uintptr_t start = stackPosition();
    // Must be set before the first Nest, which only ever lowers it; left at 0, it would never
    // move.
    lowestStack_ = start;
    Program p;
    while (lx_.peek().kind != Tok::End) {
      p.statements.push_back(statement());
      // Looking at top-level statements is enough, because procDefinition() refuses a procedure
      // anywhere else.
      if (p.statements.back()->kind == Kind::ProcDef) p.definesProcedures = true;
    }
    // Distance from the entry to the lowest position a Nest saw, on a stack that grows downwards;
    // 0 if no Nest ran below the entry, as for an empty source.
    p.parseStackUse = start > lowestStack_ ? start - lowestStack_ : 0;
    return p;
  }

 private:
  // Counts one level of recursion; stops at the nesting cap or a nearly full stack.
  struct Nest {
    Parser& p;
    Nest(Parser& parser, const Token& at) : p(parser) {
      const std::uintptr_t here = stackPosition();
      if (here < p.lowestStack_) p.lowestStack_ = here;
      // The level is counted before the test, so with a cap of 3 the third level passes and the
      // fourth fails.
      if (++p.depth_ > p.maxNesting_ || stackNearlyFullAt(here)) {
        Lexer::failAt(
            "input nested too deeply (more than " + std::to_string(p.maxNesting_) + " levels)",
            at.line, at.column);
      }
    }
    ~Nest() { --p.depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
  };

  NodePtr make(Kind kind, const Token& at) {
    auto n = std::make_unique<Node>();
    n->kind = kind;
    n->line = at.line;
    n->column = at.column;
    return n;
  }

  // The child must be complete when it is adopted: its depth is read once, here, and kids added to
  // it later would not raise the parent's. A null child is still stored, so that an absent part
  // such as a missing 'else' keeps its place among the kids.
  void adopt(Node& parent, NodePtr child) {
    if (child) {
      parent.depth = std::max(parent.depth, child->depth + 1);
      // Catches what Nest cannot see: 1 + 1 + 1 + ... is read by the loop in binary(), so the
      // recursion stays shallow while the tree grows one level with each operator.
      if (parent.depth > maxTreeDepth_) {
        Lexer::failAt("expression nested too deeply", parent.line, parent.column);
      }
    }
    parent.kids.push_back(std::move(child));
  }

  Token expect(const char* punct, const std::string& context) {
    const Token& t = lx_.peek();
    if (!t.is(punct)) {
      Lexer::failAt(std::string("expected '") + punct + "' " + context + ", found " + describe(t),
                    t.line, t.column);
    }
    Token read = lx_.next();
    // Lets primary() tell whether a word is the first thing after a '('. A '(' taken with
    // lx_.next() leaves the old position in place.
    if (read.is("(")) afterParen_ = lx_.mark().pos;
    return read;
  }

  void endStatement(const std::string& after) {
    const Token& t = lx_.peek();
    if (t.is(";")) {
      lx_.next();
      return;
    }
    if (t.kind == Tok::End) return;  // the last statement may omit its ';'
    Lexer::failAt("expected ';' after " + after + ", found " + describe(t), t.line, t.column);
  }

  // ---- statements ----

  NodePtr statement() {
    // A copy, not a reference, because t and its text are still used after the lexer has moved on.
    const Token t = lx_.peek();
    Nest nest(*this, t);
    if (t.kind == Tok::End)
      Lexer::failAt("expected a statement, found end of input", t.line, t.column);
    if (t.is(";")) return make(Kind::Empty, lx_.next());
    if (t.is("{")) return block();
    if (t.kind == Tok::Ident) {
      const std::string& w = t.text;
      if (w == "if") return ifStatement();
      if (w == "switch") return switchStatement();
      if (w == "case" || w == "default") {
        Lexer::failAt("'" + w + "' outside a switch", t.line, t.column);
      }
      if (w == "while") return whileStatement();
      if (w == "do") return doStatement();
      if (w == "for") return forStatement();
      if (w == "return") return returnStatement();
      if (w == "break" || w == "continue") return jumpStatement();
      if (w == "global") return globalStatement();
      if (w == "proc") return procDefinition(false, lx_.next());
      if (w == "else") Lexer::failAt("'else' without 'if'", t.line, t.column);
      if (w == "matrix") Lexer::failAt("type " + w + " is not supported", t.line, t.column);
      Mark m = lx_.mark();
      Token name = lx_.next();
      const bool call = lx_.callFollows();  // int(...) converts, catch(...) catches
      if (isTypeWord(t) && !call) return declaration(false, name);
      // A word with no call after it starts a command, as in `select -all;`. catch is kept out, so
      // that without its parenthesis it reaches catchOf() and gets the error about the missing
      // '('.
      if (!call && !isCatch(name)) {
        NodePtr cmd = commandArgs(name, false);
        endStatement("command \"" + name.text + "\"");
        return cmd;
      }
      // The name is read again as part of a whole expression, so `size($a) + 1;` becomes one
      // statement and does not stop after the call.
      lx_.reset(m);  // name(...) starts an expression
    }
    NodePtr stmt = make(Kind::ExprStmt, t);
    adopt(*stmt, expression());
    endStatement("expression");
    return stmt;
  }

  NodePtr block() {
    Token open = expect("{", "to open a block");
    NodePtr b = make(Kind::Block, open);
    for (;;) {
      const Token& t = lx_.peek();
      if (t.is("}")) break;
      if (t.kind == Tok::End) {
        Lexer::failAt("expected '}' to close the block opened at line " + std::to_string(open.line),
                      t.line, t.column);
      }
      adopt(*b, statement());
    }
    lx_.next();
    return b;
  }

  NodePtr condition(const std::string& keyword) {
    expect("(", "after '" + keyword + "'");
    NodePtr c = expression();
    expect(")", "to close the condition of '" + keyword + "'");
    return c;
  }

  // The kids are the condition, the branch and the 'else' branch or null, three in every case. An
  // 'else' goes to the nearest 'if', because the inner statement() looks for it before the outer
  // one gets the chance.
  NodePtr ifStatement() {
    Token kw = lx_.next();
    NodePtr n = make(Kind::If, kw);
    adopt(*n, condition("if"));
    adopt(*n, statement());
    if (lx_.peek().isWord("else")) {
      lx_.next();
      adopt(*n, statement());
    } else {
      adopt(*n, nullptr);
    }
    return n;
  }

  // Only the body counts as inside the loop; the condition and the parts of 'for' are read outside
  // this count. jumpStatement() relies on it.
  NodePtr loopBody() {
    ++loopDepth_;
    NodePtr body = statement();
    --loopDepth_;
    return body;
  }

  NodePtr whileStatement() {
    Token kw = lx_.next();
    NodePtr n = make(Kind::While, kw);
    adopt(*n, condition("while"));
    adopt(*n, loopBody());
    return n;
  }

  // switch (value) { case label: ... default: ... }: the statements after a label
  // belong to it, up to the next label; running falls through to the next ones.
  NodePtr switchStatement() {
    Token kw = lx_.next();
    NodePtr n = make(Kind::Switch, kw);
    adopt(*n, condition("switch"));
    Token open = expect("{", "to open the body of 'switch'");
    ++switchDepth_;
    // The case being filled. It joins the switch only when the next label or the closing '}' shows
    // that it is complete, since adopt() reads its depth at that moment.
    NodePtr current;
    bool seenDefault = false;
    for (;;) {
      const Token& t = lx_.peek();
      if (t.is("}")) break;
      if (t.kind == Tok::End) {
        Lexer::failAt(
            "expected '}' to close the switch opened at line " + std::to_string(open.line), t.line,
            t.column);
      }
      if (t.isWord("case") || t.isWord("default")) {
        Token label = lx_.next();
        if (current) adopt(*n, std::move(current));
        current = make(Kind::Case, label);
        if (label.text == "case") {
          // The label is a full expression, and a ':' that belongs to a '?' is taken first: in
          // `case $a ? 1 : 2:` the second colon ends the label.
          adopt(*current, expression());
        } else {
          if (seenDefault)
            Lexer::failAt("a switch has one 'default' only", label.line, label.column);
          seenDefault = true;
          // The null keeps kid 0 for the label, so the statements start at kid 1 in a 'default' as
          // in a 'case'.
          adopt(*current, nullptr);
        }
        expect(":", "after '" + label.text + "'");
        continue;
      }
      // A statement before the first label would have no case to belong to.
      if (!current) {
        Lexer::failAt("expected 'case' or 'default' in the switch, found " + describe(t), t.line,
                      t.column);
      }
      adopt(*current, statement());
    }
    lx_.next();
    // The last case has no label after it to hand it over. An empty switch has no current case,
    // and its only kid is the value.
    if (current) adopt(*n, std::move(current));
    --switchDepth_;
    return n;
  }

  // The body is kid 0 and the condition kid 1, in source order and so the reverse of While.
  NodePtr doStatement() {
    Token kw = lx_.next();
    NodePtr n = make(Kind::DoWhile, kw);
    adopt(*n, loopBody());
    if (!lx_.peek().isWord("while")) {
      const Token& t = lx_.peek();
      Lexer::failAt("expected 'while' after the body of 'do', found " + describe(t), t.line,
                    t.column);
    }
    lx_.next();
    adopt(*n, condition("while"));
    endStatement("do ... while");
    return n;
  }

  // A comma-separated list of expression statements, for the parts of 'for'.
  NodePtr expressionList(const Token& at, const char* end) {
    NodePtr list = make(Kind::Block, at);
    if (lx_.peek().is(end)) return list;
    for (;;) {
      const Token& t = lx_.peek();
      NodePtr s = make(Kind::ExprStmt, t);
      adopt(*s, expression());
      adopt(*list, std::move(s));
      if (!lx_.peek().is(",")) break;
      lx_.next();
    }
    return list;
  }

  NodePtr forStatement() {
    Token kw = lx_.next();
    expect("(", "after 'for'");
    // Both forms may begin with a variable, and only the word after it decides. For `$i in $list`
    // reading goes on from there; for `$i = 0; ...` the lexer returns to this mark and $i is read
    // again as part of an expression.
    Mark m = lx_.mark();
    if (lx_.peek().kind == Tok::Var) {
      Token var = lx_.next();
      if (lx_.peek().isWord("in")) {
        lx_.next();
        // ForIn keeps the variable's name in text and has two kids, the expression to run over and
        // the body.
        NodePtr n = make(Kind::ForIn, kw);
        n->text = var.text;
        adopt(*n, expression());
        expect(")", "to close 'for ... in'");
        adopt(*n, loopBody());
        return n;
      }
    }
    lx_.reset(m);
    // For has four kids: start list, condition, step list and body. An empty condition is stored
    // as null.
    NodePtr n = make(Kind::For, kw);
    adopt(*n, expressionList(kw, ";"));
    expect(";", "after the start of 'for'");
    if (lx_.peek().is(";")) {
      adopt(*n, nullptr);
    } else {
      adopt(*n, expression());
    }
    expect(";", "after the condition of 'for'");
    adopt(*n, expressionList(kw, ")"));
    expect(")", "to close 'for'");
    adopt(*n, loopBody());
    return n;
  }

  NodePtr returnStatement() {
    Token kw = lx_.next();
    // inProc_ is set only while procDefinition() reads a body, so a 'return' at top level fails
    // even inside a block or a loop.
    if (!inProc_) Lexer::failAt("'return' outside a procedure", kw.line, kw.column);
    NodePtr n = make(Kind::Return, kw);
    const Token& t = lx_.peek();
    if (t.is(";") || t.kind == Tok::End) {
      adopt(*n, nullptr);
    } else {
      adopt(*n, expression());
    }
    endStatement("'return'");
    return n;
  }

  NodePtr jumpStatement() {
    Token kw = lx_.next();
    // A switch takes 'break' but not 'continue': with loopDepth_ 0 and switchDepth_ 1, `break`
    // passes and `continue` fails. Inside a loop both pass.
    const bool inSwitch = kw.text == "break" && switchDepth_ > 0;
    if (loopDepth_ == 0 && !inSwitch) {
      Lexer::failAt("'" + kw.text + "' outside a loop", kw.line, kw.column);
    }
    NodePtr n = make(kw.text == "break" ? Kind::Break : Kind::Continue, kw);
    endStatement("'" + kw.text + "'");
    return n;
  }

  NodePtr globalStatement() {
    Token kw = lx_.next();
    const Token& t = lx_.peek();
    // The node gets the position of 'proc' or of the type word, not that of 'global', which is
    // dropped here.
    if (t.isWord("proc")) return procDefinition(true, lx_.next());
    if (isTypeWord(t)) return declaration(true, lx_.next());
    Lexer::failAt("expected a type or 'proc' after 'global', found " + describe(t), t.line,
                  t.column);
  }

  // Gives one Decl holding the scalar type, with a Declarator for each variable. A Declarator has
  // two kids, size and initial value, either of which may be null: `int $a, $b[3] = {1, 2, 3};`
  // gives $a two nulls, and $b the size 3 and the array.
  NodePtr declaration(bool isGlobal, const Token& typeWord) {
    NodePtr d = make(Kind::Decl, typeWord);
    d->type = scalarType(typeWord.text);
    d->flag = isGlobal;
    for (;;) {
      const Token& t = lx_.peek();
      if (t.kind != Tok::Var) {
        Lexer::failAt(
            "expected a variable name after '" + typeWord.text + "', found " + describe(t), t.line,
            t.column);
      }
      Token var = lx_.next();
      NodePtr one = make(Kind::Declarator, var);
      one->text = var.text;
      NodePtr size;
      if (lx_.peek().is("[")) {
        lx_.next();
        // The flag marks an array even when the brackets are empty; the null size alone would not
        // tell `$a[]` from `$a`.
        one->flag = true;
        if (!lx_.peek().is("]")) size = expression();
        expect("]", "after the array size");
      }
      adopt(*one, std::move(size));
      if (lx_.peek().is("=")) {
        lx_.next();
        adopt(*one, expression());
      } else {
        adopt(*one, nullptr);
      }
      adopt(*d, std::move(one));
      if (!lx_.peek().is(",")) break;
      lx_.next();
    }
    endStatement("declaration");
    return d;
  }

  NodePtr procDefinition(bool isGlobal, const Token& kw) {
    // The statement() that led here has already counted one level, so depth_ is 1 at top level and
    // at least 2 inside a block, branch or loop body.
    if (depth_ > 1 || inProc_) {  // only a top-level statement may define a procedure
      Lexer::failAt("procedures can only be defined at top level", kw.line, kw.column);
    }
    NodePtr p = make(Kind::ProcDef, kw);
    p->flag = isGlobal;
    // Stays Void when no type word comes before the name.
    p->type = Type::Void;
    if (isTypeWord(lx_.peek())) {
      p->type = scalarType(lx_.next().text);
      if (lx_.peek().is("[")) {
        lx_.next();
        expect("]", "in the return type");
        p->type = arrayOf(p->type);
      }
    }
    const Token& nameTok = lx_.peek();
    if (nameTok.kind != Tok::Ident) {
      Lexer::failAt("expected a procedure name, found " + describe(nameTok), nameTok.line,
                    nameTok.column);
    }
    p->text = lx_.next().text;
    expect("(", "after the procedure name");
    if (!lx_.peek().is(")")) {
      for (;;) {
        const Token& t = lx_.peek();
        if (!isTypeWord(t)) {
          Lexer::failAt("expected a parameter type, found " + describe(t), t.line, t.column);
        }
        Token typeWord = lx_.next();
        const Token& v = lx_.peek();
        if (v.kind != Tok::Var) {
          Lexer::failAt("expected a parameter name, found " + describe(v), v.line, v.column);
        }
        Token var = lx_.next();
        NodePtr param = make(Kind::Declarator, var);
        param->text = var.text;
        param->type = scalarType(typeWord.text);
        if (lx_.peek().is("[")) {
          lx_.next();
          expect("]", "after the parameter's '['");
          param->flag = true;
          param->type = arrayOf(param->type);
        }
        adopt(*p, std::move(param));
        if (!lx_.peek().is(",")) break;
        lx_.next();
      }
    }
    expect(")", "after the parameters");
    // Taken before the body is adopted, so it counts the parameters alone. With two parameters
    // ival is 2, kids 0 and 1 are the parameters and kid 2 is the body.
    p->ival = static_cast<long long>(p->kids.size());
    inProc_ = true;
    // The body starts with no loop or switch around it, so a 'break' in it must find its own.
    int savedLoops = loopDepth_;
    int savedSwitches = switchDepth_;
    loopDepth_ = 0;
    switchDepth_ = 0;
    // Tested here, although block() expects the '{' too, so that the error can name the procedure.
    if (!lx_.peek().is("{")) {
      const Token& t = lx_.peek();
      Lexer::failAt("expected '{' to start the body of \"" + p->text + "\", found " + describe(t),
                    t.line, t.column);
    }
    adopt(*p, block());
    inProc_ = false;
    loopDepth_ = savedLoops;
    switchDepth_ = savedSwitches;
    return p;
  }

  // ---- command form ----

  NodePtr commandArgs(const Token& name, bool inBackquote) {
    NodePtr cmd = make(Kind::Command, name);
    cmd->text = name.text;
    cmd->kids.reserve(4);  // most commands take a few arguments: one allocation, not three
    using ArgKind = CommandArgument::Kind;
    for (;;) {
      const CommandArgument arg = lx_.readCommandArgument(name.text, inBackquote);
      const Token& at = arg.token;
      // Must leave the loop before the switch, where a break would only end the switch and the
      // loop would go on.
      if (arg.kind == ArgKind::End) break;
      switch (arg.kind) {
        case ArgKind::End: break;  // left the loop above
        // For Backquote, Value and Group the opening token is still unread, so the method called,
        // or the case itself, takes it from the lexer. Flag, Number and Word arrive already read
        // in arg.token.
        case ArgKind::Backquote: adopt(*cmd, backquote()); break;
        case ArgKind::Flag: {
          NodePtr f = make(Kind::FlagArg, at);
          f->text = at.text;
          adopt(*cmd, std::move(f));
          break;
        }
        case ArgKind::Number: {
          NodePtr n = make(at.kind == Tok::Int ? Kind::IntLit : Kind::FloatLit, at);
          n->ival = at.ival;
          n->fval = at.fval;
          // Numbers from primary() carry a value only; a command argument keeps its text as well.
          n->text = at.text;
          adopt(*cmd, std::move(n));
          break;
        }
        case ArgKind::Word: {
          NodePtr w = make(Kind::StrLit, at);
          w->text = at.text;
          w->flag = true;  // written without quotes
          adopt(*cmd, std::move(w));
          break;
        }
        case ArgKind::Value: adopt(*cmd, primary()); break;
        // One pair of parentheses may give several arguments: `(1, 2)` adds two kids to the
        // command, with nothing to show that they were grouped.
        case ArgKind::Group: {
          Token open = lx_.next();
          Nest nest(*this, open);
          for (;;) {
            adopt(*cmd, expression());
            if (!lx_.peek().is(",")) break;
            lx_.next();
          }
          expect(")", "to close the argument of \"" + name.text + "\"");
          break;
        }
      }
    }
    // Comes last because it is given the node with all of its arguments in place.
    cmd->literalCall = makeLiteralCall(*cmd);
    return cmd;
  }

  // Accepts both forms, `size($a)` and `ls -sl`. Passing true tells the lexer that it is reading
  // inside back quotes. The node returned is the Call or Command itself, with no wrapper for the
  // quotes.
  NodePtr backquote() {
    Token open = expect("`", "to start a command");
    Nest nest(*this, open);
    const Token& t = lx_.peek();
    if (t.kind != Tok::Ident) {
      Lexer::failAt("expected a command name after '`', found " + describe(t), t.line, t.column);
    }
    Token name = lx_.next();
    NodePtr inner;
    if (lx_.callFollows()) {
      inner = callArgs(name);
    } else {
      inner = commandArgs(name, true);
    }
    expect("`", "to close the command \"" + name.text + "\"");
    return inner;
  }

  // ---- expressions ----

  NodePtr expression() { return binary(1); }

  // Higher numbers bind tighter, and 0 means that the token does not continue an expression; ')',
  // ',', ':' and '>>' end one this way. The kind is tested first because a string literal may have
  // the text "+".
  static int precedence(const Token& t) {
    if (t.kind != Tok::Punct) return 0;
    const std::string& o = t.text;
    if (o == "=" || o == "+=" || o == "-=" || o == "*=" || o == "/=") return 1;
    if (o == "?") return 2;
    if (o == "||") return 3;
    if (o == "&&") return 4;
    if (o == "==" || o == "!=") return 5;
    if (o == "<" || o == ">" || o == "<=" || o == ">=") return 6;
    if (o == "+" || o == "-") return 7;
    if (o == "*" || o == "/" || o == "%" || o == "^") return 8;
    return 0;
  }

  // Reads an operand, then takes operators for as long as they bind at least as tightly as
  // minPrec; a looser one is left for a caller further out.
  NodePtr binary(int minPrec) {
    Nest nest(*this, lx_.peek());
    NodePtr lhs = unary();
    for (;;) {
      const Token& t = lx_.peek();
      int prec = precedence(t);
      if (prec == 0 || prec < minPrec) return lhs;
      Token op = lx_.next();
      NodePtr n;
      if (prec == 1) {
        if (lhs->kind == Kind::Component) {
          Lexer::failAt(
              "a vector's component cannot be assigned: assign the whole vector, as in "
              "$v = <<1, $v.y, $v.z>>",
              op.line, op.column);
        }
        // The left side is whatever has been built so far: in `$a + $b = 3` it is the sum by the
        // time '=' is reached, so the assignment is refused.
        if (!isLvalue(*lhs)) Lexer::failAt("cannot assign to this expression", op.line, op.column);
        n = make(Kind::Assign, op);
        n->text = op.text;
        adopt(*n, std::move(lhs));
        // The same level again makes assignment group to the right: in `$a = $b = 3` the right
        // side is `$b = 3`.
        adopt(*n, binary(prec));
      } else if (prec == 2) {
        n = make(Kind::Ternary, op);
        adopt(*n, std::move(lhs));
        // Between '?' and ':' any expression may stand, even an assignment, since the ':' closes
        // it. The part after ':' is read at level 2, so a second '?' nests there while an '=' does
        // not.
        adopt(*n, expression());
        expect(":", "in '? :'");
        adopt(*n, binary(prec));
      } else {
        n = make(Kind::Binary, op);
        n->text = op.text;
        adopt(*n, std::move(lhs));
        // One level higher makes equal operators group to the left. In `1 - 2 - 3` the right side
        // is read at level 8 and stops at the second '-', which has 7; 1 - 2 becomes lhs and the
        // loop then subtracts 3.
        adopt(*n, binary(prec + 1));
      }
      lhs = std::move(n);
    }
  }

  NodePtr unary() {
    const Token& t = lx_.peek();
    if (t.is("-") || t.is("+") || t.is("!")) {
      // A run such as `- - -$x` recurses through unary() without passing binary(), so it needs its
      // own count.
      Nest nest(*this, t);
      Token op = lx_.next();
      NodePtr n = make(Kind::Unary, op);
      n->text = op.text;
      // The operand is read below all binary operators: `-$a * 2` is the product of -$a and 2.
      adopt(*n, unary());
      return n;
    }
    if (t.is("++") || t.is("--")) {
      Nest nest(*this, t);
      Token op = lx_.next();
      NodePtr target = postfix();
      if (!isLvalue(*target))
        Lexer::failAt("'" + op.text + "' needs a variable", op.line, op.column);
      NodePtr n = make(Kind::IncDec, op);
      n->text = op.text;
      // True for the prefix form; postfix() leaves the flag unset.
      n->flag = true;
      adopt(*n, std::move(target));
      return n;
    }
    return postfix();
  }

  NodePtr postfix() {
    NodePtr e = primary();
    const Token& t = lx_.peek();
    // After anything that is not a variable or an element the operator stays unread, so `5++`
    // fails in the caller, which finds a token it did not expect.
    if ((t.is("++") || t.is("--")) && isLvalue(*e)) {
      Token op = lx_.next();
      NodePtr n = make(Kind::IncDec, op);
      n->text = op.text;
      adopt(*n, std::move(e));
      return n;
    }
    return e;
  }

  // Reads a name, at most one index and at most one component, nested in that order: `$a[2].y` is
  // a Component around an Index, and both carry the name a.
  NodePtr variable() {
    Token v = lx_.next();
    NodePtr n;
    if (lx_.indexFollows()) {
      lx_.next();
      n = make(Kind::Index, v);
      n->text = v.text;
      adopt(*n, expression());
      expect("]", "after the index of $" + v.text);
    } else {
      n = make(Kind::Var, v);
      n->text = v.text;
    }
    // Taken before readComponent(), which hands back a number and no token; the Component's
    // position is put together from this mark.
    Mark at = lx_.mark();
    int which = 0;
    if (!lx_.readComponent(which)) return n;
    Token pos;
    pos.line = at.line;
    pos.column = at.column;
    NodePtr c = make(Kind::Component, pos);
    c->ival = which;
    c->text = v.text;
    adopt(*c, std::move(n));
    return c;
  }

  // <<x, y, z>>
  NodePtr vectorLiteral() {
    Token open = lx_.next();
    Nest nest(*this, open);
    NodePtr n = make(Kind::VectorLit, open);
    for (int k = 0; k < 3; ++k) {
      if (k) expect(",", "between the components of a vector");
      // '>>' has no precedence as an operator, so the third component stops in front of it.
      adopt(*n, expression());
    }
    const Token& t = lx_.peek();
    if (t.is(",")) Lexer::failAt("a vector has three components, not more", t.line, t.column);
    expect(">>", "to close the vector");
    return n;
  }

  // (int)x and int(x): `typeWord` is the type's word, already read.
  NodePtr castOf(const Token& typeWord, bool callForm) {
    // Counted here because `(int)(int)$x` goes from cast to cast through unary() without passing
    // binary().
    Nest nest(*this, typeWord);
    NodePtr n = make(Kind::Cast, typeWord);
    n->type = scalarType(typeWord.text);
    if (!callForm) {
      // The cast form takes only the operand next to it: `(int)$a + 1` converts $a and then adds,
      // while int($a + 1) converts the sum.
      adopt(*n, unary());
      return n;
    }
    expect("(", "after \"" + typeWord.text + "\"");
    adopt(*n, expression());
    if (lx_.peek().is(",")) {
      const Token& t = lx_.peek();
      Lexer::failAt("\"" + typeWord.text + "\" converts one value, not more", t.line, t.column);
    }
    expect(")", "to close \"" + typeWord.text + "(\"");
    return n;
  }

  // catch(expression) or catch(command -flag arg ...); catchQuiet likewise.
  NodePtr catchOf(const Token& word) {
    Nest nest(*this, word);
    NodePtr n = make(Kind::Catch, word);
    n->flag = word.text == "catchQuiet";
    expect("(", "after '" + word.text + "'");
    if (lx_.peek().kind == Tok::Ident) {
      Mark m = lx_.mark();
      Token name = lx_.next();
      // A plain word starts a command unless a call follows it or it is a type or boolean word,
      // which expression() has to read. So `catch(delete $x)` is a command, and `catch(size($x) +
      // 1)` is rewound and read as an expression.
      const bool commandForm = !lx_.callFollows() && !isTypeWord(name) && !name.isWord("true") &&
                               !name.isWord("false") && !name.isWord("on") && !name.isWord("off") &&
                               !name.isWord("yes") && !name.isWord("no");
      if (commandForm) {
        adopt(*n, commandArgs(name, false));
        expect(")", "to close '" + word.text + "('");
        return n;
      }
      lx_.reset(m);
    }
    adopt(*n, expression());
    expect(")", "to close '" + word.text + "('");
    return n;
  }

  // The arguments are the kids in order; `name()` has none.
  NodePtr callArgs(const Token& name) {
    expect("(", "after \"" + name.text + "\"");
    NodePtr call = make(Kind::Call, name);
    call->text = name.text;
    if (!lx_.peek().is(")")) {
      for (;;) {
        adopt(*call, expression());
        if (!lx_.peek().is(",")) break;
        lx_.next();
      }
    }
    expect(")", "to close the call of \"" + name.text + "\"");
    call->literalCall = makeLiteralCall(*call);
    return call;
  }

  NodePtr primary() {
    const Token& t = lx_.peek();
    switch (t.kind) {
      case Tok::Int: {
        Token n = lx_.next();
        NodePtr lit = make(Kind::IntLit, n);
        lit->ival = n.ival;
        return lit;
      }
      case Tok::Float: {
        Token n = lx_.next();
        NodePtr lit = make(Kind::FloatLit, n);
        lit->fval = n.fval;
        return lit;
      }
      case Tok::Str: {
        Token n = lx_.next();
        NodePtr lit = make(Kind::StrLit, n);
        lit->text = n.text;
        return lit;
      }
      case Tok::Var: return variable();
      case Tok::Ident: {
        // Must be worked out before the word is read, since reading it moves the lexer past the
        // position that expect() stored.
        const bool firstInParens = lx_.mark().pos == afterParen_;
        Token word = lx_.next();
        const std::string& w = word.text;
        if (isBooleanWord(w)) {
          NodePtr lit = make(Kind::IntLit, word);
          lit->ival = (w == "true" || w == "on" || w == "yes") ? 1 : 0;
          return lit;
        }
        // catch and the type words go before the general call, which would otherwise take
        // `catch(...)` and `int(...)` as calls of ordinary procedures.
        if (isCatch(word)) return catchOf(word);
        if (isTypeWord(word) && lx_.peek().is("(")) return castOf(word, true);
        if (lx_.peek().is("(")) return callArgs(word);
        if (firstInParens) {
          // `if (window -exists $w)`: a command in command form right inside
          // parentheses, its value the command's, as in back quotes.
          return commandArgs(word, false);
        }
        Lexer::failAt("unexpected word \"" + w + "\" in an expression", word.line, word.column);
      }
      case Tok::Punct: {
        if (t.is("<<")) return vectorLiteral();
        if (t.is("(")) {
          // `(int)$x` is a cast, but `(int($x) + 1)` begins with the same two tokens. Only a ')'
          // straight after the type word makes a cast; otherwise everything from the '(' is read
          // again.
          Mark m = lx_.mark();
          lx_.next();
          if (isTypeWord(lx_.peek())) {
            Token typeWord = lx_.next();
            if (lx_.peek().is(")")) {
              lx_.next();
              return castOf(typeWord, false);
            }
          }
          lx_.reset(m);
          // Read through expect() and not lx_.next(), because that stores the position which lets
          // `(window -exists $w)` be a command.
          expect("(", "");
          NodePtr e = expression();
          expect(")", "to close '('");
          return e;
        }
        // An array only where a value is wanted; at the start of a statement, statement() has
        // already taken '{' as a block.
        if (t.is("{")) {
          Token open = lx_.next();
          NodePtr arr = make(Kind::ArrayLit, open);
          if (!lx_.peek().is("}")) {
            for (;;) {
              adopt(*arr, expression());
              if (!lx_.peek().is(",")) break;
              lx_.next();
            }
          }
          expect("}", "to close the array");
          return arr;
        }
        if (t.is("`")) return backquote();
        break;
      }
      case Tok::End: break;
    }
    Lexer::failAt("unexpected " + describe(t), t.line, t.column);
  }

  Lexer lx_;
  // Starts at a value that no real position has, so a word at the very start of the source does
  // not count as following a '('.
  size_t afterParen_ = static_cast<size_t>(-1);  // where the last '(' read ends
  int maxNesting_;
  int maxTreeDepth_;
  // Nest objects now alive; procDefinition() also uses it to recognise the top level.
  int depth_ = 0;
  std::uintptr_t lowestStack_ = 0;  // deepest stack position a nesting check saw
  // Loop bodies around the statement being read; like switchDepth_, it starts again from 0 in a
  // procedure's body.
  int loopDepth_ = 0;
  int switchDepth_ = 0;  // switches around the statement being read, within its procedure
  bool inProc_ = false;
};

}  // namespace

Program parseProgram(std::string_view source, int maxNesting) {
  Program program = Parser(source, maxNesting).parse();
  // The Program keeps its own copy, because source is only a view of the caller's text.
  program.source = std::string(source);
  // Offsets at which the lines begin: "a;\nb;" gives 0 and 3. An empty source still has one line,
  // and a final newline adds an entry equal to the source's length.
  program.lineStarts.push_back(0);
  for (size_t at = source.find('\n'); at != std::string_view::npos;
       at = source.find('\n', at + 1)) {
    program.lineStarts.push_back(at + 1);
  }
  return program;
}

}  // namespace halodeck::mel::detail
