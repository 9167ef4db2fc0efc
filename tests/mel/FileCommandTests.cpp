// The file and environment commands: what they give inside their folder, and that
// a path outside it, or leaving it through ".." or a link, is refused with nothing
// touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mel/FileSpace.h"
#include "mel/Interpreter.h"

namespace fs = std::filesystem;

namespace halodeck::mel::testing {
namespace {

// Reads in binary so line ends come back byte for byte. A file that cannot be opened gives an
// empty string, the same as an empty file, so a caller that must tell the two apart has to check
// existence itself.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so the text can be
// read back straight afterwards.
void writeAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Every name under `dir`, with what each file holds, for telling that nothing changed.
std::string listing(const fs::path& dir) {
  std::vector<std::string> entries;
  // The iterator does not descend into links to folders by default, so the walk stays under `dir`.
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string line = fs::relative(e.path(), dir).string();
    // Adding the content makes a changed file show up as well as a new or missing one: the folder
    // set up in the refusal test lists as "kept.txt=kept" and "sub".
    if (e.is_regular_file()) line += "=" + readAll(e.path());
    entries.push_back(line);
  }
  // Directory iteration has no specified order, so two listings can be compared as strings only
  // once sorted.
  std::sort(entries.begin(), entries.end());
  std::string out;
  for (const std::string& e : entries) out += e + "\n";
  return out;
}

// A folder for files (`inside`) and one beside it that scripts must not reach.
struct Folders {
  TemporaryFolder inside;
  TemporaryFolder outside;
  std::string root() const { return inside.path().string(); }
};

// One script that must succeed, with its exact printed text. The loop expands "{root}" in `output`
// only; `source` is run as it stands.
struct FileCase {
  const char* name;
  const char* source;  // "{root}" stands for the folder for files
  const char* output;  // what it prints, when it runs to the end
};

// Works on its own copy of the text and returns it unchanged when there is no placeholder. The 6
// is the length of "{root}". Each search starts again from the beginning, so `root` must not
// itself contain "{root}" or the loop would never end.
std::string expandRoot(std::string text, const std::string& root) {
  for (size_t at; (at = text.find("{root}")) != std::string::npos;) text.replace(at, 6, root);
  return text;
}

TEST(FileCommands, EachCommandGivesWhatTheHostGives) {
  // Several outputs are runs of single results, read in the order of the calls. For filetest,
  // "101101100" starts with 1 for -d on the folder, 0 for -f on it, then 1 and 1 for -f and -s on
  // the full file and 0 for -s on the empty one. For sysFile, "1111000" is four successes, then 0
  // for deleting a file already gone, 0 for removing "p/q", which still holds "r", and 0 for a
  // folder that does not exist. -copy and -rename take the destination first.
  const std::vector<FileCase> cases = {
      {"lines written, read back with their line ends; feof once a read passed the end",
       R"(int $f = `fopen "a.txt" "w"`; fprint $f "one\ntwo\n"; fclose $f;
          $f = fopen("a.txt", "r");
          while (!feof($f)) print ("[" + fgetline($f) + "]");
          fclose $f;)",
       "[one\n][two\n][]"},
      {"fopen of a missing file gives 0", R"(print `fopen "missing.txt" "r"`;)", "0"},
      {"fopen of a folder gives 0",
       R"(sysFile -md "d"; print ("" + `fopen "d" "r"` + `fopen "." "r"`);)", "00"},
      {"fopen without a mode writes", R"(int $f = `fopen "b.txt"`; fprint $f "x"; fclose $f;
          $f = `fopen "b.txt" "r"`; print `fgetline $f`;)",
       "x"},
      {"a appends, ids count up", R"(int $f = `fopen "c.txt" "w"`; fprint $f "1"; fclose $f;
          int $g = `fopen "c.txt" "a"`; fprint $g 2; fclose $g;
          int $h = `fopen "c.txt" "r"`; print ($f + " " + $g + " " + $h + " " + `fgetline $h`);)",
       "1 2 3 12"},
      {"fopen into a folder that does not exist gives 0", R"(print `fopen "no/such/d.txt" "w"`;)",
       "0"},
      {"fgetword skips separators",
       R"(int $f = `fopen "w.txt" "w"`; fprint $f "  ab cd,ef\n"; fclose $f;
          $f = `fopen "w.txt" "r"`;
          print (`fgetword $f` + "|" + `fgetword $f ","` + "|" + `fgetword $f` + "|" + `fgetword $f` + "|");)",
       "ab|cd|ef||"},
      {"fwrite and fread: a string to its zero, an int, a float",
       R"(int $f = `fopen "bin" "w"`; fwrite $f "hi"; fwrite $f 7; fwrite $f 2.5; fclose $f;
          $f = `fopen "bin" "r"`; string $s; int $i; float $x;
          print (`fread $f $s` + " " + `fread $f $i` + " " + `fread $f $x`);)",
       "hi 7 2.5"},
      {"filetest of each kind",
       R"(sysFile -md "dir"; int $f = `fopen "dir/full" "w"`; fprint $f "x"; fclose $f;
          $f = `fopen "dir/empty" "w"`; fclose $f;
          print ("" + `filetest -d "dir"` + `filetest -f "dir"` + `filetest -f "dir/full"` +
                 `filetest -s "dir/full"` + `filetest -s "dir/empty"` + `filetest -r "dir/full"` +
                 `filetest -w "dir/full"` + `filetest -e "dir/none"` + `filetest -d ""`);)",
       "101101100"},
      {"sysFile makes folders with their parents, copies, renames and deletes",
       R"(print `sysFile -makeDir "p/q/r"`; int $f = `fopen "p/src" "w"`; fprint $f "data"; fclose $f;
          print `sysFile -copy "p/q/r/dst" "p/src"`; print `sysFile -rename "p/moved" "p/src"`;
          print `sysFile -delete "p/moved"`; print `sysFile -delete "p/moved"`;
          print `sysFile -removeEmptyDir "p/q"`; print `sysFile -red "p/q/r/x"`;
          $f = `fopen "p/q/r/dst" "r"`; print (" " + `fgetline $f`);)",
       "1111000 data"},
      {"getFileList: the names in a folder, in order, or those matching",
       R"(sysFile -md "g/sub"; fclose(fopen("g/b.mel", "w")); fclose(fopen("g/a.mel", "w"));
          fclose(fopen("g/c.txt", "w"));
          print (stringArrayToString(`getFileList -folder "g/"`, ",") + " " +
                 stringArrayToString(`getFileList -fld "g" -fs "*.mel"`, ",") + " " +
                 size(`getFileList -folder "none"`));)",
       "a.mel,b.mel,c.txt,sub a.mel,b.mel 0"},
      {"the user's folders are inside, made, and end with a slash",
       R"(print (`internalVar -userPrefDir` + " " + `internalVar -usd` + " " + `internalVar -utd` +
                 " " + `filetest -d (`internalVar -upd`)`);)",
       "{root}/prefs/ {root}/scripts/ {root}/tmp/ 1"},
      {"a file written by its full path under internalVar",
       R"(string $p = `internalVar -upd` + "menus.txt"; int $f = `fopen $p "w"`; fprint $f "m"; fclose $f;
          print `filetest -f "prefs/menus.txt"`;)",
       "1"},
      {"getenv: the folder's HOME, names without case, putenv, unset ones empty",
       R"(putenv "MyVar" "v"; print (getenv("HOME") + " " + getenv("maya_app_dir") + " " +
                 getenv("MYVAR") + " [" + getenv("NOT_SET") + "]");)",
       "{root} {root} v []"},
      {"about: the host's release and system",
       R"(print (`about -version` + " " + `about -nt` + "" + `about -win` + `about -linux` + `about -mac` +
                 `about -batch` + " " + `about -os`);)",
       "2008 11000 nt"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything is new for each case, so file ids start at 1 again, which outputs such as "1 2 3
    // 12" depend on. Locals are destroyed in reverse order, so the interpreter is gone before the
    // folders and the UiModel it refers to.
    Folders folders;
    UiModel ui;
    Interpreter mel(ui);
    // Must come before the run: an interpreter given no folder makes one of its own, and the
    // expected "{root}" paths would not match.
    mel.files().setFolder(folders.root());
    const Outcome o = mel.run(c.source);
    EXPECT_TRUE(o.ok) << o.message;
    EXPECT_EQ(mel.output(), expandRoot(c.output, folders.root()));
  }
}

// One script that must fail. `error` is matched as a substring, so a case may give only the
// telling part of the message. The table of mistakes with open files uses this type too, but runs
// its text without expanding placeholders.
struct RefusedCase {
  const char* name;
  const char* source;  // "{root}" and "{outside}" stand for the two folders
  const char* error;   // part of the error
};

TEST(FileCommands, APathOutsideTheFolderIsRefusedAndNothingIsTouched) {
  // "out/../new.txt" looks as if it stays inside when ".." is cancelled as text, but "out" links
  // to a folder elsewhere, so on disk the path ends up outside; the link is what must be reported.
  // Cases that first create "mine" do so legitimately, so that only the sysFile call after it can
  // fail.
  const std::vector<RefusedCase> cases = {
      {"an absolute path elsewhere", R"(fopen "{outside}/new.txt" "w";)",
       "\"fopen\": \"{outside}/new.txt\" is outside the folder for files {root}"},
      {"up through ..", R"(fopen "../new.txt" "w";)",
       "\"fopen\": \"../new.txt\" leaves the folder for files through \"..\""},
      {"up through .. after a full path", R"(fopen "{root}/prefs/../../new.txt" "a";)",
       "leaves the folder for files through \"..\""},
      {"through a link to a folder outside", R"(fopen "out/new.txt" "w";)",
       "\"fopen\": \"out/new.txt\" leads out of the folder for files through a link"},
      {"reading through a link to a file outside", R"(fopen "secret" "r";)",
       "leads out of the folder for files through a link"},
      {"a link that leads nowhere yet", R"(fopen "dangling" "w";)",
       "leads out of the folder for files through a link"},
      {"a link, then ..", R"(fopen "out/../new.txt" "w";)",
       "leads out of the folder for files through a link"},
      {"sysFile -makeDir outside", R"(sysFile -md "{outside}/made";)", "is outside the folder"},
      {"sysFile -copy to outside",
       R"(fclose(fopen("mine", "w")); sysFile -copy "out/copy" "mine";)",
       "leads out of the folder for files through a link"},
      {"sysFile -copy from outside", R"(sysFile -copy "mine" "{outside}/kept.txt";)",
       "is outside the folder"},
      {"sysFile -delete outside", R"(sysFile -delete "{outside}/kept.txt";)",
       "is outside the folder"},
      {"sysFile -rename outward",
       R"(fclose(fopen("mine", "w")); sysFile -rename "../mine" "mine";)",
       "leaves the folder for files through \"..\""},
      {"sysFile -removeEmptyDir of the folder itself", R"(sysFile -red ".";)",
       "the folder for files itself cannot be removed or moved"},
      {"filetest outside", R"(filetest -f "{outside}/kept.txt";)", "is outside the folder"},
      {"getFileList outside", R"(getFileList -folder "{outside}";)", "is outside the folder"},
      {"a backslash path outside", R"(fopen "..\\new.txt" "w";)", "through \"..\""},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Folders folders;
    const std::string outside = folders.outside.path().string();
    writeAll(folders.outside.path() / "kept.txt", "kept");
    fs::create_directory(folders.outside.path() / "sub");
    // The first argument is the target and the second the link, so "out" inside leads to "sub"
    // outside.
    fs::create_directory_symlink(folders.outside.path() / "sub", folders.inside.path() / "out");
    fs::create_symlink(folders.outside.path() / "kept.txt", folders.inside.path() / "secret");
    // The target is deliberately absent. Opening "dangling" for writing would create
    // "made-by-link" outside, which the listing would then show.
    fs::create_symlink(folders.outside.path() / "made-by-link", folders.inside.path() / "dangling");
    // Taken after the set-up and before the run, so any difference later comes from the script.
    const std::string before = listing(folders.outside.path());
    UiModel ui;
    Interpreter mel(ui);
    mel.files().setFolder(folders.root());
    std::string source = expandRoot(c.source, folders.root());
    // 9 is the length of "{outside}". The same replacement is made in the expected error below,
    // since messages quote the path as the script gave it.
    for (size_t at; (at = source.find("{outside}")) != std::string::npos;)
      source.replace(at, 9, outside);
    const Outcome o = mel.run(source);
    EXPECT_FALSE(o.ok);
    std::string error = expandRoot(c.error, folders.root());
    for (size_t at; (at = error.find("{outside}")) != std::string::npos;)
      error.replace(at, 9, outside);
    EXPECT_NE(o.message.find(error), std::string::npos) << o.message;
    EXPECT_EQ(listing(folders.outside.path()), before);
    // "../new.txt" would land beside the inside folder, not in the outside one, so the listing
    // cannot notice it and the parent is checked separately. A file of that name already lying in
    // the parent would fail the test.
    EXPECT_FALSE(fs::exists(folders.inside.path().parent_path() / "new.txt"));
    EXPECT_FALSE(fs::exists(folders.inside.path().parent_path() / "mine"));
    // Guards the `sysFile -red "."` case: the folder itself must survive.
    EXPECT_TRUE(fs::is_directory(folders.inside.path()));
  }
}

TEST(FileCommands, MistakesWithOpenFilesAreErrorsThatNameThem) {
  // Ids are not reused after fclose: in the reading-only case the first fopen took 1 and was
  // closed, so the message names file 2.
  const std::vector<RefusedCase> cases = {
      {"no such file id", "fclose 5;", "\"fclose\": no file is open with id 5"},
      {"closed twice", R"(int $f = `fopen "a" "w"`; fclose $f; fclose $f;)",
       "\"fclose\": no file is open with id 1"},
      {"writing a file opened for reading",
       R"(fclose(fopen("a", "w")); int $f = `fopen "a" "r"`; fprint $f "x";)",
       "\"fprint\": file 2 was opened for reading only"},
      {"reading a file opened for writing", R"(int $f = `fopen "a" "w"`; fgetline $f;)",
       "\"fgetline\": file 1 was opened for writing only"},
      {"a mode that is none", R"(fopen "a" "rw";)", "\"rw\" is not a mode"},
      {"a file id that is not a number", R"(fclose "x";)",
       "must be a file id (an int), not string"},
      {"filetest without a test", R"(filetest "a";)", "\"filetest\" takes one of -r"},
      {"internalVar of a folder it does not know", R"(internalVar -userFooDir;)",
       "invalid flag -userFooDir for \"internalVar\""},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    UiModel ui;
    Interpreter mel(ui);
    mel.files().setFolder(folder.path().string());
    const Outcome o = mel.run(c.source);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find(c.error), std::string::npos) << o.message;
  }
}

TEST(FileCommands, WithoutAFolderGivenAFreshOneIsMadeAndRemovedWithTheInterpreter) {
  fs::path made;
  {
    UiModel ui;
    Interpreter mel(ui);
    // The script leaves the file open, so removal of the folder is tested with a file never closed
    // by fclose.
    ASSERT_TRUE(mel.run("int $f = `fopen \"kept.txt\" \"w\"`; fprint $f \"x\";").ok);
    // Copied out of the block because the interpreter is gone when the path is checked again.
    made = mel.files().folder();
    EXPECT_TRUE(fs::is_regular_file(made / "kept.txt"));
    UiModel ui2;
    // Created while the first interpreter still lives, so the two folders exist together and must
    // differ.
    Interpreter other(ui2);
    EXPECT_NE(other.files().folder(), made) << "each run has a folder of its own";
  }
  // Meaningful only after the block has ended, since the interpreter's destruction is what removes
  // the folder.
  EXPECT_FALSE(fs::exists(made));
}

TEST(FileCommands, AFolderGivenIsKeptWithWhatWasWrittenInIt) {
  TemporaryFolder folder;
  {
    UiModel ui;
    Interpreter mel(ui);
    mel.files().setFolder(folder.path().string());
    ASSERT_TRUE(mel.run("int $f = `fopen \"saved.mel\" \"w\"`; fprint $f \"menu\"; fclose $f;").ok);
  }
  // Read after the interpreter is destroyed: a folder handed in through setFolder is not removed
  // with it, unlike one it made itself.
  EXPECT_EQ(readAll(folder.path() / "saved.mel"), "menu");
  UiModel ui;
  Interpreter mel(ui);
  // A folder that does not exist is an error to the C++ caller, thrown as an exception instead of
  // being created.
  EXPECT_THROW(mel.files().setFolder((folder.path() / "none").string()), std::runtime_error);
}

TEST(FileCommands, OpenFilesAreBoundedAndFopenGivesZeroBeyond) {
  TemporaryFolder folder;
  UiModel ui;
  Interpreter mel(ui);
  mel.files().setFolder(folder.path().string());
  // Nothing is closed, so the files add up. Index 63 is the 64th open and gets id 64; index 64 is
  // the 65th and gets 0. Passing the limit does not stop the script, which is why the outcome must
  // still be ok.
  const Outcome o = mel.run(
      "int $ids[]; for ($k = 0; $k < 70; $k++) $ids[$k] = `fopen (\"f\" + $k) \"w\"`;"
      "print ($ids[63] + \" \" + $ids[64]);");
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_EQ(mel.output(), "64 0");
}

}  // namespace
}  // namespace halodeck::mel::testing
