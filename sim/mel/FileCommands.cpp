// The host's file and environment commands, acting inside the folder of a
// FileSpace: fopen, fclose, fprint, fwrite, fgetline, fgetword, fread, feof,
// fflush, filetest, sysFile, getFileList, getenv, putenv, internalVar, about.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BuiltinFlags.h"
#include "CommandErrors.h"
#include "Commands.h"
#include "Evaluator.h"
#include "FlagParser.h"
#include "Pattern.h"
#include "mel/FileSpace.h"

namespace fs = std::filesystem;

namespace halodeck::mel::detail {

namespace {

// The host's version, as `about -version` gives it: the release whose command
// reference the flag tables follow.
constexpr const char* kHostVersion = "2008";

// Argument k as text: any scalar; an array or nothing is refused.
std::string text(const Invocation& inv, size_t k) {
  // k is not checked against the number of arguments, so callers run checkArguments first and look
  // at args.size() before asking for an optional argument.
  const Value& v = inv.args[k].value;
  // A placeholder reads as empty text instead of being refused; fopen, for one, then answers 0 for
  // the empty name.
  if (v.isPlaceholder()) return "";
  if (v.isVoid() || v.isArray()) {
    // k counts from zero but the message counts from one, so k = 0 is reported as argument 1.
    fail("argument " + std::to_string(k + 1) + " of " + mel::quoted(inv.name) +
         " must be a string, not " +
         (v.isVoid() ? "a command that returns nothing" : typeName(v.type)));
  }
  return v.asString();
}

// Argument k as a file id.
long long fileId(const Invocation& inv, size_t k) {
  const Value& v = inv.args[k].value;
  // A placeholder passes this test, but the number asInt makes of it must still match an open
  // file, or FileSpace::file fails.
  if (!v.isNumber() && !v.isPlaceholder()) {
    fail("argument " + std::to_string(k + 1) + " of " + mel::quoted(inv.name) +
         " must be a file id (an int), not " +
         (v.isVoid() ? "a command that returns nothing" : typeName(v.type)));
  }
  return v.asInt();
}

// Looks up argument 0 as a file id and checks that its mode allows reading: "r", "r+", "w+" and
// "a+" pass, "w" and "a" do not. An unknown id already fails inside files.file. The stream is only
// lent: FileSpace owns it, and callers must not close it.
std::FILE* readable(FileSpace& files, const Invocation& inv) {
  OpenFile& f = files.file(inv.name, fileId(inv, 0));
  if (!f.canRead)
    fail(mel::quoted(inv.name) + ": file " + std::to_string(fileId(inv, 0)) +
         " was opened for writing only");
  return f.stream;
}

// The counterpart of readable for output: of the six modes only "r" is refused. The same rule on
// ownership holds.
std::FILE* writable(FileSpace& files, const Invocation& inv) {
  OpenFile& f = files.file(inv.name, fileId(inv, 0));
  if (!f.canWrite)
    fail(mel::quoted(inv.name) + ": file " + std::to_string(fileId(inv, 0)) +
         " was opened for reading only");
  return f.stream;
}

// Charges for the bytes before writing them, so if the charge ends the run nothing of this piece
// has reached the stream. The stream is buffered, so success may only mean that the bytes are in
// its buffer; fflush or fclose sends them on.
void put(Evaluator& ev, std::FILE* f, const void* bytes, size_t n) {
  ev.charge(n);
  if (std::fwrite(bytes, 1, n, f) != n) fail("cannot write the file");
}

// Reads up to the end of the file, or past a character in `stop` (kept when
// `keepStop`), at most the longest string a script may hold.
std::string readUntil(Evaluator& ev, std::FILE* f, const std::string& stop, bool keepStop) {
  std::string out;
  const size_t most = ev.limits().maxStringLength;
  // c is an int so that EOF stays distinct from a byte of value 255, which is an ordinary
  // character here.
  for (int c; (c = std::fgetc(f)) != EOF;) {
    const bool stops = stop.find(static_cast<char>(c)) != std::string::npos;
    // The stop character is dropped from the result but has already been taken from the stream, so
    // the next read starts after it: "ab cd" stopped at the space gives "ab" and leaves "cd".
    if (stops && !keepStop) break;
    out += static_cast<char>(c);
    if (stops) break;
    // Tested inside the loop, so a huge file without a stop character fails early instead of being
    // read into memory whole.
    if (out.size() > most)
      fail("string too long (more than " + std::to_string(most) + " characters)");
  }
  ev.charge(out.size());
  return out;
}

// Little-endian bytes, as the host writes numbers on its platform.
template <typename T>
void putNumber(Evaluator& ev, std::FILE* f, T value) {
  unsigned char bytes[sizeof(T)];
  // Going through a byte array avoids any alignment trouble and writes no padding; the int 1
  // becomes the bytes 01 00 00 00 on a little-endian machine.
  std::memcpy(bytes, &value, sizeof(T));
  put(ev, f, bytes, sizeof(T));
}

// Reads the bytes that putNumber wrote. When fewer than sizeof(T) are left it gives zero, which
// looks the same as a stored zero: with 3 bytes left, an int reads as 0, the 3 bytes are used up
// and feof then answers 1.
template <typename T>
T getNumber(std::FILE* f) {
  unsigned char bytes[sizeof(T)] = {};
  if (std::fread(bytes, 1, sizeof(T), f) != sizeof(T)) return T();
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// fwrite: a string with its terminating zero; an int in 4 bytes, a float in 8, a
// vector as three floats.
Value fwriteValue(Evaluator& ev, FileSpace& files, const Invocation& inv) {
  checkArguments(inv, 2, 2);
  std::FILE* f = writable(files, inv);
  const Value& v = inv.args[1].value;
  switch (v.type) {
    // The extra byte is the zero that c_str() guarantees after the text, so "ab" takes 3 bytes;
    // freadValue needs that zero to find the end of the string.
    case Type::String: put(ev, f, v.s.c_str(), v.s.size() + 1); break;
    // The cast fixes the size in the file at four bytes, which must match the int32_t that
    // freadValue asks for.
    case Type::Int: putNumber<std::int32_t>(ev, f, static_cast<std::int32_t>(v.i)); break;
    case Type::Float: putNumber<double>(ev, f, v.f); break;
    case Type::Vector:
      for (double c : v.fa) putNumber<double>(ev, f, c);
      break;
    default:
      fail(std::string("\"fwrite\" writes a string, int, float or vector, not ") +
           (v.isVoid() ? "a command that returns nothing" : typeName(v.type)));
  }
  return Value();
}

// fread: a value of the type of its second argument, as fwrite wrote it; a string
// up to a zero or the end of the file.
Value freadValue(Evaluator& ev, FileSpace& files, const Invocation& inv) {
  checkArguments(inv, 2, 2);
  std::FILE* f = readable(files, inv);
  // Only the type of this argument matters; its value is not used.
  const Value& like = inv.args[1].value;
  switch (like.type) {
    case Type::Int: return Value::makeInt(getNumber<std::int32_t>(f));
    case Type::Float: return Value::makeFloat(getNumber<double>(f));
    case Type::Vector: {
      double c[3];
      // Read in a loop, since three getNumber calls written as arguments of makeVector would run
      // in an unspecified order and could swap the components.
      for (double& x : c) x = getNumber<double>(f);
      return Value::makeVector(c[0], c[1], c[2]);
    }
    // The length is given because "\0" alone would convert to an empty string, and the read would
    // then never stop at a zero.
    case Type::String: return Value::makeString(readUntil(ev, f, std::string(1, '\0'), false));
    default:
      // A placeholder has none of the types handled above, so it arrives here and is read as a
      // string.
      if (like.isPlaceholder())
        return Value::makeString(readUntil(ev, f, std::string(1, '\0'), false));
      fail(std::string("\"fread\" reads a string, int, float or vector, not ") +
           (like.isVoid() ? "a command that returns nothing" : typeName(like.type)));
  }
}

// Skips leading separators, then reads up to the next one, which is used up as well. With the
// default separators "  ab  cd" gives "ab", then "cd", then "" at the end of the file.
Value fgetword(Evaluator& ev, FileSpace& files, const Invocation& inv) {
  checkArguments(inv, 1, 2);
  std::FILE* f = readable(files, inv);
  const std::string separators = inv.args.size() > 1 ? text(inv, 1) : std::string(" \t\n\r");
  int c;
  while ((c = std::fgetc(f)) != EOF && separators.find(static_cast<char>(c)) != std::string::npos) {
  }
  if (c == EOF) return Value::makeString("");
  // The loop above had to read one character too many to find the word; without putting it back
  // "ab" would come out as "b".
  std::ungetc(c, f);
  return Value::makeString(readUntil(ev, f, separators, false));
}

// filetest -r/-w/-x/-f/-d/-h/-l/-s/-e PATH: whether the file is so. A link is told
// as a link without following it.
Value filetest(FileSpace& files, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("filetest"), false);
  checkCount(mel::quoted(inv.name), p.positional.size(), 1, 1, Counted::Objects);
  if (p.uses.size() != 1) fail("\"filetest\" takes one of -r, -w, -x, -f, -d, -h, -l, -s, -e");
  const std::string_view test = p.uses[0].flagDef->longName;
  const std::string given = p.positional[0].isPlaceholder() ? "" : p.positional[0].asString();
  // Without this an empty path would resolve to the folder itself, and -d or -e would answer 1.
  if (given.empty()) return Value::makeInt(0);
  // Handled before the rest because stat follows links and could not see one; resolve is told to
  // leave the last part alone for the same reason.
  if (test == "h" || test == "l") {
    std::error_code ec;
    return Value::makeInt(
        fs::is_symlink(fs::symlink_status(files.resolve(inv.name, given, false), ec)) ? 1 : 0);
  }
  const fs::path path = files.resolve(inv.name, given);
  struct stat st;
  // A path that does not exist, or cannot be examined, answers 0 to every remaining test, -e
  // included.
  if (::stat(path.c_str(), &st) != 0) return Value::makeInt(0);
  bool yes = false;
  if (test == "r") yes = ::access(path.c_str(), R_OK) == 0;
  else if (test == "w") yes = ::access(path.c_str(), W_OK) == 0;
  else if (test == "x") yes = ::access(path.c_str(), X_OK) == 0;
  else if (test == "f") yes = S_ISREG(st.st_mode);
  else if (test == "d") yes = S_ISDIR(st.st_mode);
  else if (test == "s") yes = st.st_size > 0;
  else yes = true;  // -e: it exists
  return Value::makeInt(yes ? 1 : 0);
}

// Copies `from` to `to` (made or emptied), following no link at either end.
bool copyFile(Evaluator& ev, const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  // Checks the opened descriptor and not the path, so the file tested is the file read. It also
  // comes before `to` is opened, so a folder given as the source does not empty the target.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  // read gives 0 at the end of the file and a negative number on an error; only the first ends the
  // loop with ok still true.
  for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
    if (n < 0) ok = false;
    else {
      ev.charge(static_cast<size_t>(n));
      // A short write counts as a failure and is not continued.
      ok = ::write(out, buffer, static_cast<size_t>(n)) == n;
    }
  }
  ::close(in);
  // close(out) stands first so that it runs even when the copy has failed; its own result counts
  // because some write errors only show up there.
  return ::close(out) == 0 && ok;
}

// sysFile -delete / -makeDir / -removeEmptyDir PATH, sysFile -copy|-move|-rename TO
// FROM: 1 when it was done, 0 when the system refused.
Value sysFile(Evaluator& ev, FileSpace& files, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("sysFile"), false);
  checkCount(mel::quoted(inv.name), p.positional.size(), 1, 1, Counted::Objects);
  if (p.uses.size() != 1) {
    fail("\"sysFile\" takes one of -delete, -makeDir, -removeEmptyDir, -copy, -move, -rename");
  }
  const FlagUse& use = p.uses[0];
  const std::string_view action = use.flagDef->longName;
  // These actions work on a link and not on what it leads to, so deleting a link leaves its target
  // alone. A copy reads the target instead.
  const bool linkItself = action == "delete" || action == "move" || action == "rename";
  const fs::path path = files.resolve(inv.name, p.positional[0].asString(), !linkItself);
  // makeDir and copy may name the folder because they do not remove it: makeDir answers 1 for it,
  // and copy answers 0 as it is no regular file.
  if (action != "makeDir" && action != "copy" && path == files.folder()) {
    fail("\"sysFile\": the folder for files itself cannot be removed or moved");
  }
  std::error_code ec;
  if (action == "delete") {
    const fs::file_status st = fs::symlink_status(path, ec);
    // symlink_status does not follow links, so a link to a folder is no directory here and is
    // unlinked like a file; a real folder answers 0.
    if (ec || fs::is_directory(st)) return Value::makeInt(0);
    return Value::makeInt(::unlink(path.c_str()) == 0 ? 1 : 0);
  }
  if (action == "makeDir") {
    // Missing parents are made too. A folder that already exists is no error, so the answer comes
    // from is_directory and not from whether anything was created.
    fs::create_directories(path, ec);
    return Value::makeInt(!ec && fs::is_directory(path, ec) ? 1 : 0);
  }
  if (action == "removeEmptyDir") return Value::makeInt(::rmdir(path.c_str()) == 0 ? 1 : 0);
  // The flag's value is the target and the positional argument the source: `sysFile -rename "new"
  // "sub/old"` moves sub/old to new directly in the folder, since a relative target is taken from
  // the folder and not from sub. A link at the end of the target is not followed.
  const fs::path to = files.resolve(inv.name, use.values[0].asString(), false);
  if (action == "copy") return Value::makeInt(copyFile(ev, path, to) ? 1 : 0);
  return Value::makeInt(::rename(path.c_str(), to.c_str()) == 0 ? 1 : 0);  // -move, -rename
}

// getFileList [-folder DIR] [-filespec PATTERN]: the names in the folder, in order.
Value getFileList(Evaluator& ev, FileSpace& files, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("getFileList"), false);
  checkCount(mel::quoted(inv.name), p.positional.size(), 0, 0, Counted::Objects);
  const FlagUse* folder = p.last("folder");
  const FlagUse* pattern = p.last("filespec");
  const fs::path dir = files.resolve(inv.name, folder ? folder->values[0].asString() : ".");
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing; the result is then an
  // empty array. Subfolders are listed along with files.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // The pattern is matched against the bare name, without its folder, and the matcher is handed
    // a callback that charges the evaluator as it works.
    if (pattern && !globMatch(name, pattern->values[0].asString(), [&ev] { ev.charge(1); }))
      continue;
    names.push_back(std::move(name));
  }
  // The system lists a folder in no fixed order. This compares character codes, so "B" comes
  // before "a".
  std::sort(names.begin(), names.end());
  return Value::makeStringArray(std::move(names));
}

// internalVar -userPrefDir etc.: a folder of the user's inside the folder for files.
Value internalVar(FileSpace& files, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("internalVar"), false);
  checkCount(mel::quoted(inv.name), p.positional.size(), 0, 0, Counted::Objects);
  if (p.uses.size() != 1) fail("\"internalVar\" takes one flag naming the folder asked for");
  static const std::map<std::string_view, const char*> kFolders = {
      {"userAppDir", ""},
      {"userPrefDir", "prefs"},
      {"userScriptDir", "scripts"},
      {"userTmpDir", "tmp"},
      {"userWorkspaceDir", "projects"},
      {"userPresetsDir", "presets"},
      {"userShelfDir", "prefs/shelves"},
      {"userMarkingMenuDir", "prefs/markingMenus"},
      {"userBitmapsDir", "prefs/icons"},
  };
  // at() throws for a name without an entry, so a flag added to the internalVar table needs one in
  // kFolders too. userFolder also creates the folder: -userShelfDir makes prefs/shelves and
  // returns its path with a final '/'.
  return Value::makeString(files.userFolder(kFolders.at(p.uses[0].flagDef->longName)));
}

// about: what the host is. The host is the 32-bit Windows release of kHostVersion,
// run interactively in English.
Value about(FileSpace& files, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("about"), false);
  checkCount(mel::quoted(inv.name), p.positional.size(), 0, 0, Counted::Objects);
  if (p.uses.size() != 1) fail("\"about\" takes one flag naming what is asked");
  const std::string_view what = p.uses[0].flagDef->longName;
  if (what == "version") return Value::makeString(kHostVersion);
  if (what == "application") return Value::makeString("maya");
  if (what == "product") return Value::makeString(std::string("Maya ") + kHostVersion);
  if (what == "operatingSystem") return Value::makeString("nt");
  if (what == "uiLanguage") return Value::makeString("en_US");
  // userFolder ends its result with '/', so the name is simply appended; whether the file exists
  // is not checked.
  if (what == "environmentFile") return Value::makeString(files.userFolder("") + "Maya.env");
  if (what == "preferences") return Value::makeString(files.userFolder("prefs"));
  // Flags answered with text must return above this line, as whatever reaches it gets 1 or 0.
  const bool yes = what == "ntOS" || what == "windows";
  return Value::makeInt(yes ? 1 : 0);  // batch, is64, linux, linux64, macOS, irix
}

}  // namespace

// Registers the commands as lambdas in the evaluator's own table. They hold ev by reference, so a
// copy of one must not outlive it, and they ask for ev.files() on each call and not once here.
void addFileCommands(Evaluator& ev) {
  auto& b = ev.builtins;
  b["fopen"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 1, 2);
    const std::string name = text(inv, 0);
    // Without a mode the file is opened for writing, which creates it or empties an existing one.
    const std::string mode = inv.args.size() > 1 ? text(inv, 1) : "w";
    if (name.empty()) return Value::makeInt(0);
    FileSpace& files = ev.files();
    return Value::makeInt(files.open(files.resolve(inv.name, name), mode));
  };
  b["fclose"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 1, 1);
    ev.files().close(inv.name, fileId(inv, 0));
    return Value();
  };
  b["fprint"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    // The file is checked before the text, so a bad id is reported first. No line end is added to
    // what is printed.
    std::FILE* f = writable(ev.files(), inv);
    const std::string s = text(inv, 1);
    put(ev, f, s.data(), s.size());
    return Value();
  };
  b["fwrite"] = [&ev](const Invocation& inv) { return fwriteValue(ev, ev.files(), inv); };
  b["fflush"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 1, 1);
    std::fflush(ev.files().file(inv.name, fileId(inv, 0)).stream);
    return Value();
  };
  b["fgetline"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 1, 1);
    // The line end is kept so that a blank line, "\n", can be told from the end of the file, "".
    return Value::makeString(readUntil(ev, readable(ev.files(), inv), "\n", true));
  };
  b["fgetword"] = [&ev](const Invocation& inv) { return fgetword(ev, ev.files(), inv); };
  b["fread"] = [&ev](const Invocation& inv) { return freadValue(ev, ev.files(), inv); };
  b["feof"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 1, 1);
    std::FILE* f = ev.files().file(inv.name, fileId(inv, 0)).stream;
    // True only once a read has run into the end. After the last line of a file ending in "\n"
    // this is still 0; the next fgetline returns "" and then it is 1.
    return Value::makeInt(std::feof(f) ? 1 : 0);
  };
  b["filetest"] = [&ev](const Invocation& inv) { return filetest(ev.files(), inv); };
  b["sysFile"] = [&ev](const Invocation& inv) { return sysFile(ev, ev.files(), inv); };
  b["getFileList"] = [&ev](const Invocation& inv) { return getFileList(ev, ev.files(), inv); };
  b["getenv"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 1, 1);
    return Value::makeString(ev.files().getenv(text(inv, 0)));
  };
  b["putenv"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    // Changes only the FileSpace's own table, not the environment of the running process.
    ev.files().putenv(text(inv, 0), text(inv, 1));
    return Value();
  };
  b["internalVar"] = [&ev](const Invocation& inv) { return internalVar(ev.files(), inv); };
  b["about"] = [&ev](const Invocation& inv) { return about(ev.files(), inv); };
}

}  // namespace halodeck::mel::detail
