// Tokenizer for MEL: comments, literals, variables, identifiers and operators.
#include "Lexer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace halodeck::mel::detail {

namespace {

// These three tests use plain ASCII ranges, so the answer does not change with the C locale, and a
// byte above 0x7f is neither digit nor letter.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }

// A byte outside printable ASCII is shown by its code: 0x07 gives "character 0x07". The unsigned
// cast keeps both table indexes within 0 to 15 where char is signed.
std::string describe(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7f) return std::string("'") + c + "'";
  static const char* hex = "0123456789abcdef";
  return std::string("character 0x") + hex[u >> 4] + hex[u & 15];
}

}  // namespace

void Lexer::failAt(const std::string& message, int line, int column) {
  throw SyntaxError{"syntax error: " + message, line, column};
}

void Lexer::fail(const std::string& message) const { failAt(message, here_.line, here_.column); }

bool Lexer::isWordChar(char c) {
  // strchr also finds the terminating zero of its string. Without the '\0' test the value peekChar
  // gives at the end of the source would count as a word character, and readBareWord would loop
  // forever.
  return isIdentChar(c) || (c != '\0' && std::strchr("|.:*?#/@-[]", c) != nullptr);
}

// Moves one character at a time so that line and column stay in step with pos. It stops at the end
// of the source, so a count that reaches too far does no harm.
void Lexer::advance(size_t n) {
  for (size_t k = 0; k < n && here_.pos < src_.size(); ++k) {
    if (src_[here_.pos] == '\n') {
      ++here_.line;
      here_.column = 1;
    } else {
      ++here_.column;
    }
    ++here_.pos;
  }
}

void Lexer::reset(Mark m) {
  here_ = m;
  // The token looked ahead was read from the old position and would be wrong at the new one.
  havePeek_ = false;
}

void Lexer::skipBlanks() {
  havePeek_ = false;
  for (;;) {
    char c = peekChar();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      advance();
    } else if (c == '/' && peekChar(1) == '/') {
      while (!atEnd() && peekChar() != '\n') advance();
    } else if (c == '/' && peekChar(1) == '*') {
      // Kept so that an unterminated comment is reported where it opens, not at the end of the
      // source.
      Mark start = here_;
      advance(2);
      while (!atEnd() && !(peekChar() == '*' && peekChar(1) == '/')) advance();
      if (atEnd()) failAt("unterminated comment", start.line, start.column);
      advance(2);
    } else {
      return;
    }
  }
}

// Decides by the first one to three characters. The order of the tests matters: '-', '.', digits
// and letters are word characters too, so flags and numbers must be tried before the general word
// case. For Value, Group and Backquote only the blanks before the argument are passed.
CommandArgument Lexer::readCommandArgument(const std::string& command, bool inBackquote) {
  using Kind = CommandArgument::Kind;
  skipBlanks();
  CommandArgument arg;
  arg.token.line = here_.line;
  arg.token.column = here_.column;
  const char c = peekChar();
  const char c1 = peekChar(1);
  // A back quote ends the arguments only inside a back-quoted command; elsewhere it opens one,
  // which the next branch handles.
  if (atEnd() || c == ';' || c == ')' || c == '}' || c == ',' || (c == '`' && inBackquote)) {
    arg.kind = Kind::End;
  } else if (c == '`') {
    arg.kind = Kind::Backquote;
  } else if (c == '-' && isIdentStart(c1)) {
    arg.kind = Kind::Flag;
    arg.token.text = readFlag();
  } else if (isDigit(c) || (c == '.' && isDigit(c1)) ||
             (c == '-' && (isDigit(c1) || (c1 == '.' && isDigit(peekChar(2)))))) {
    Token number;
    // On failure readNumber goes back to the first character, so readBareWord takes the whole
    // word, a leading '-' included.
    if (readNumber(number)) {
      arg.kind = Kind::Number;
      arg.token = std::move(number);
    } else {  // "3d", "1.2.3": a word
      arg.kind = Kind::Word;
      arg.token.kind = Tok::Str;
      arg.token.text = readBareWord();
    }
  } else if (c == '"' || c == '$' || c == '{' || (c == '<' && c1 == '<')) {
    arg.kind = Kind::Value;
  } else if (c == '(') {
    arg.kind = Kind::Group;
  } else if (isWordChar(c)) {
    arg.kind = Kind::Word;
    arg.token.kind = Tok::Str;
    arg.token.text = readBareWord();
  } else {
    fail("unexpected '" + std::string(1, c) + "' in the arguments of \"" + command + "\"");
  }
  return arg;
}

// Reads a token and then steps back, so here_ stays right after the last token taken; callFollows
// and indexFollows rely on that. The reference holds its token only until a later peek reads
// another one.
const Token& Lexer::peek() {
  if (!havePeek_) {
    Mark before = here_;
    peeked_ = lexToken();
    afterPeek_ = here_;
    here_ = before;
    // Set only after lexToken has run, because skipBlanks clears it.
    havePeek_ = true;
  }
  return peeked_;
}

Token Lexer::next() {
  if (havePeek_) {
    havePeek_ = false;
    here_ = afterPeek_;
    return peeked_;
  }
  return lexToken();
}

// The first character after the blanks decides the kind, and the end of the source gives the
// default End token. A minus sign is a token of its own here: "-5" gives "-" and then 5, unlike in
// readNumber.
Token Lexer::lexToken() {
  skipBlanks();
  Token t;
  t.line = here_.line;
  t.column = here_.column;
  if (atEnd()) return t;
  char c = peekChar();
  if (isDigit(c) || (c == '.' && isDigit(peekChar(1)))) return lexNumber();
  if (c == '"') return lexString();
  if (c == '$') {
    advance();
    if (!isIdentStart(peekChar())) fail("expected a variable name after '$'");
    // The name stops at a '.', so "$v.x" gives the variable v and leaves ".x" for readComponent.
    size_t start = here_.pos;
    while (isIdentChar(peekChar())) advance();
    t.kind = Tok::Var;
    t.text = std::string(src_.substr(start, here_.pos - start));
    return t;
  }
  if (isIdentStart(c)) {
    size_t start = here_.pos;
    // A '.' between letters belongs to the name: the host's procedure names may
    // have one ("rig.build").
    while (isIdentChar(peekChar()) || (peekChar() == '.' && isIdentStart(peekChar(1)))) advance();
    t.kind = Tok::Ident;
    t.text = std::string(src_.substr(start, here_.pos - start));
    return t;
  }
  // "<<" and ">>" open and close a vector literal; MEL has no shift operators.
  static const char* const twoChar[] = {"==", "!=", "<=", ">=", "&&", "||", "++",
                                        "--", "+=", "-=", "*=", "/=", "<<", ">>"};
  // Tried before the single characters, or "<=" would come out as "<" and "=".
  for (const char* op : twoChar) {
    if (c == op[0] && peekChar(1) == op[1]) {
      advance(2);
      t.kind = Tok::Punct;
      t.text = op;
      return t;
    }
  }
  if (std::strchr("+-*/%^=<>!()[]{},;?:`", c) != nullptr) {
    advance();
    t.kind = Tok::Punct;
    t.text = std::string(1, c);
    return t;
  }
  fail("unexpected " + describe(c));
}

Token Lexer::lexNumber() {
  Token t;
  t.line = here_.line;
  t.column = here_.column;
  size_t start = here_.pos;
  // A hex digit must follow the x. Otherwise only the 0 is read, as a decimal number, and the x is
  // left.
  if (peekChar() == '0' && (peekChar(1) == 'x' || peekChar(1) == 'X') &&
      std::isxdigit(static_cast<unsigned char>(peekChar(2)))) {
    advance(2);
    unsigned long long v = 0;
    while (std::isxdigit(static_cast<unsigned char>(peekChar()))) {
      char h = peekChar();
      // Setting bit 0x20 turns a capital into its small letter: 'F' becomes 'f', and 'f' - 'a' +
      // 10 is 15.
      unsigned d = isDigit(h) ? unsigned(h - '0') : unsigned((h | 0x20) - 'a' + 10);
      // Tested before the multiplication: the largest v let through, times 16 plus 15, is exactly
      // the largest signed 64-bit value.
      if (v > (0x7fffffffffffffffull >> 4)) fail("number too large");
      v = v * 16 + d;
      advance();
    }
    t.kind = Tok::Int;
    t.ival = static_cast<long long>(v);
    t.text = std::string(src_.substr(start, here_.pos - start));
    return t;
  }
  bool isFloat = false;
  while (isDigit(peekChar())) advance();
  // Two dots in a row are not a decimal point, so "1..3" reads the integer 1, while "1." is a
  // float.
  if (peekChar() == '.' && peekChar(1) != '.') {
    isFloat = true;
    advance();
    while (isDigit(peekChar())) advance();
  }
  // An 'e' counts as an exponent only with a digit after it or after its sign; "2e" reads 2 and
  // leaves the 'e'.
  if ((peekChar() == 'e' || peekChar() == 'E') &&
      (isDigit(peekChar(1)) ||
       ((peekChar(1) == '+' || peekChar(1) == '-') && isDigit(peekChar(2))))) {
    isFloat = true;
    advance(2);
    while (isDigit(peekChar())) advance();
  }
  t.text = std::string(src_.substr(start, here_.pos - start));
  if (isFloat) {
    t.kind = Tok::Float;
    t.fval = std::strtod(t.text.c_str(), nullptr);
  } else {
    t.kind = Tok::Int;
    unsigned long long v = 0;
    for (char d : t.text) {
      unsigned dv = unsigned(d - '0');
      // Rearranged from v * 10 + dv > max so that nothing overflows: 9223372036854775807 passes
      // and 9223372036854775808 fails. The position is already past the digits, hence the token's
      // own line and column.
      if (v > (0x7fffffffffffffffull - dv) / 10) failAt("number too large", t.line, t.column);
      v = v * 10 + dv;
    }
    t.ival = static_cast<long long>(v);
  }
  return t;
}

Token Lexer::lexString() {
  Token t;
  t.kind = Tok::Str;
  t.line = here_.line;
  t.column = here_.column;
  advance();  // opening quote
  for (;;) {
    if (atEnd()) failAt("unterminated string", t.line, t.column);
    char c = peekChar();
    if (c == '"') {
      advance();
      return t;
    }
    if (c == '\\') {
      char e = peekChar(1);
      // peekChar gives '\0' both at the end and for a real zero byte, so the position has to tell
      // them apart.
      if (e == '\0' && here_.pos + 1 >= src_.size())
        failAt("unterminated string", t.line, t.column);
      switch (e) {
        case 'n': t.text += '\n'; break;
        case 't': t.text += '\t'; break;
        case 'r': t.text += '\r'; break;
        case '\\': t.text += '\\'; break;
        case '"': t.text += '"'; break;
        default:  // an unknown escape keeps both characters
          t.text += '\\';
          t.text += e;
          break;
      }
      advance(2);
      continue;
    }
    t.text += c;
    advance();
  }
}

std::string Lexer::readFlag() {
  havePeek_ = false;
  advance();  // '-'
  size_t start = here_.pos;
  while (isIdentChar(peekChar())) advance();
  return std::string(src_.substr(start, here_.pos - start));
}

bool Lexer::readComponent(int& which) {
  const char c = peekChar(1);
  // The character after the letter must not continue a name, so ".xy" is not taken as ".x".
  if (peekChar() != '.' || (c != 'x' && c != 'y' && c != 'z') || isIdentChar(peekChar(2))) {
    return false;
  }
  havePeek_ = false;
  which = c - 'x';
  advance(2);
  return true;
}

// Blanks and comments are not looked for inside a word: '/' is a word character, so "a//b" is one
// word.
std::string Lexer::readBareWord() {
  havePeek_ = false;
  size_t start = here_.pos;
  while (isWordChar(peekChar())) advance();
  return std::string(src_.substr(start, here_.pos - start));
}

bool Lexer::readNumber(Token& out) {
  havePeek_ = false;
  Mark start = here_;
  bool negative = peekChar() == '-';
  if (negative) advance();
  Token n = lexNumber();
  // '-' and ':' are word characters too, so "1-2" and "0:10" also become words.
  if (isWordChar(peekChar())) {  // e.g. "3d" or "1.2.3": a word, not a number
    reset(start);
    return false;
  }
  if (negative) {
    // Cannot overflow, since lexNumber gives no integer above the largest signed value.
    n.ival = -n.ival;
    n.fval = -n.fval;
    n.text = "-" + n.text;
  }
  // lexNumber began after the '-', so the position of the sign is put back.
  n.line = start.line;
  n.column = start.column;
  out = n;
  return true;
}

}  // namespace halodeck::mel::detail
