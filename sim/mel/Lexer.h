// Turns MEL source text into tokens on demand. The parser also reads command
// arguments straight from the text (flags, bare words, negative numbers), so the
// lexer exposes its character position and a few raw scanners.
#pragma once

#include <string>
#include <string_view>

namespace halodeck::mel::detail {

struct SyntaxError {
  std::string message;
  int line = 0;
  int column = 0;
};

enum class Tok { End, Ident, Var, Int, Float, Str, Punct };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifier, variable name (no '$'), string contents, punctuation
  long long ival = 0;
  double fval = 0.0;
  int line = 1;
  int column = 1;

  bool is(const char* punct) const { return kind == Tok::Punct && text == punct; }
  bool isWord(const char* word) const { return kind == Tok::Ident && text == word; }
};

// A position in the source, to go back to after looking ahead.
struct Mark {
  size_t pos = 0;
  int line = 1;
  int column = 1;
};

class Lexer {
 public:
  explicit Lexer(std::string_view source) : src_(source) {}

  const Token& peek();
  Token next();

  Mark mark() const { return here_; }
  void reset(Mark m);

  // Raw access for command arguments. skipBlanks() returns true when it skipped
  // anything; all of these drop the token looked ahead.
  bool skipBlanks();
  char peekChar(size_t ahead = 0) const {  // here: the lexer and parser call it per character
    size_t p = here_.pos + ahead;
    return p < src_.size() ? src_[p] : '\0';
  }
  bool atEnd() const { return here_.pos >= src_.size(); }
  // Reads "-name" at the current position (the '-' included); returns the name.
  std::string readFlag();
  // Reads ".x", ".y" or ".z" right here (a vector's component, after a variable):
  // `which` is 0, 1 or 2. False (nothing read) when something else follows.
  bool readComponent(int& which);
  // Reads a run of word characters: letters, digits and _ | . : * ? # / @ - [ ]
  std::string readBareWord();
  // Reads a number (with an optional leading '-') when a whole word is a number;
  // returns false (position unchanged) when it is followed by word characters.
  bool readNumber(Token& out);

  static bool isWordChar(char c);
  [[noreturn]] void fail(const std::string& message) const;
  [[noreturn]] static void failAt(const std::string& message, int line, int column);

 private:
  Token lexToken();
  Token lexNumber();
  Token lexString();
  void advance(size_t n = 1);

  std::string_view src_;
  Mark here_;
  bool havePeek_ = false;
  Token peeked_;
  Mark afterPeek_;
};

}  // namespace halodeck::mel::detail
