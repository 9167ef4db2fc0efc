// Turns MEL source text into tokens on demand. It is the only reader of the
// source's characters: where MEL reads differently by context (a command's
// arguments in command form, a call's '(' written right after the name), the
// parser asks the lexer through an entry point for that context.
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

// The next argument of a command in command form (`name -flag value word;`), as
// readCommandArgument finds it.
struct CommandArgument {
  enum class Kind {
    End,        // no more: ';', ')', '}', ',' or the end of the source (in back
                // quotes also '`') comes next, and is not read
    Flag,       // "-name", read: the token's text is the name, without the '-'
    Number,     // a whole word that is a number ("12", "-3.5", ".5"), read: an Int or Float token
    Word,       // a word written without quotes ("OVK_main7", "3d", "a|b"), read: its text
    Value,      // a string, variable, array or vector literal: left for the parser to
                // read as an expression
    Group,      // '(': left for the parser, a parenthesised list of expressions
    Backquote,  // '`': left for the parser, a back-quoted command
  };
  Kind kind = Kind::End;
  Token token;  // where the argument starts; what was read of it
};

class Lexer {
 public:
  explicit Lexer(std::string_view source) : src_(source) {}

  const Token& peek();
  Token next();

  Mark mark() const { return here_; }
  void reset(Mark m);

  // Entry points for the places where MEL reads characters, not tokens. Those that
  // read drop the token looked ahead; the two that look at the next character look
  // right after the last token read.

  // Skips blanks and comments and reads the next argument of `command` in command
  // form; a minus sign before a digit starts a number, not a flag (`-tlc -50 0`).
  // Throws SyntaxError at a character that starts no argument.
  CommandArgument readCommandArgument(const std::string& command, bool inBackquote);
  // True when '(' follows at once, with no blank between: `name(...)` is a call,
  // `name (...)` a command with a parenthesised argument.
  bool callFollows() const { return peekChar() == '('; }
  // True when '[' follows at once: `$a[0]` indexes, `print $a [0]` does not.
  bool indexFollows() const { return peekChar() == '['; }
  // Reads ".x", ".y" or ".z" right here (a vector's component, after a variable):
  // `which` is 0, 1 or 2. False (nothing read) when something else follows.
  bool readComponent(int& which);

  // A syntax error at `line` and `column`.
  [[noreturn]] static void failAt(const std::string& message, int line, int column);

 private:
  // Letters, digits and _ | . : * ? # / @ - [ ]: what a bare word is made of.
  static bool isWordChar(char c);
  [[noreturn]] void fail(const std::string& message) const;  // here
  Token lexToken();
  Token lexNumber();
  Token lexString();
  void advance(size_t n = 1);
  void skipBlanks();
  char peekChar(size_t ahead = 0) const {  // inline: the lexer calls it per character
    size_t p = here_.pos + ahead;
    return p < src_.size() ? src_[p] : '\0';
  }
  bool atEnd() const { return here_.pos >= src_.size(); }
  // Reads "-name" at the current position (the '-' included); returns the name.
  std::string readFlag();
  // Reads a run of word characters.
  std::string readBareWord();
  // Reads a number (with an optional leading '-') when a whole word is a number;
  // returns false (position unchanged) when it is followed by word characters.
  bool readNumber(Token& out);

  std::string_view src_;
  Mark here_;
  bool havePeek_ = false;
  Token peeked_;
  Mark afterPeek_;
};

}  // namespace halodeck::mel::detail
