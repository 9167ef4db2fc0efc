// The folder of the file commands, its open files and the environment.
#include "mel/FileSpace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "CommandErrors.h"

namespace fs = std::filesystem;

namespace halodeck::mel {

namespace {

// Whether `path` is `root` or inside it; both are normal, absolute paths.
bool within(const fs::path& root, const fs::path& path) {
  // Compares whole path parts and not characters, so /a/bc is not taken to be inside /a/b although
  // the text begins alike.
  auto r = root.begin();
  auto p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

// Makes the keys of environment_, so that names differing only in case meet in one entry. The cast
// matters because toupper is undefined for negative char values.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string withSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "halodeck-files-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer with a terminating zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    throw std::runtime_error("cannot make a temporary folder in " + base.string());
  }
  // The temporary folder may itself be reached through a link; resolve compares fully resolved
  // paths with this one, so it must be canonical too.
  path_ = fs::canonical(fs::path(name.data()));
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing; what cannot be removed stays behind.
  fs::remove_all(path_, ec);
}

fs::path SharedTemporaryFolder::path() {
  // Held while the folder is made, so two threads asking at once get the same one.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!folder_) folder_ = std::make_unique<TemporaryFolder>();
  return folder_->path();
}

FileSpace::FileSpace() = default;

FileSpace::~FileSpace() {
  // Runs before the members are destroyed, so the streams are closed before a temporary folder is
  // removed.
  for (auto& entry : files_) std::fclose(entry.second.stream);
}

void FileSpace::setFolder(const std::string& folder) {
  if (folder.empty()) {
    folder_.clear();
    return;
  }
  std::error_code ec;
  fs::path canonical = fs::canonical(folder, ec);
  // Checked before folder_ is assigned, so a failed call leaves the earlier folder in use.
  if (ec || !fs::is_directory(canonical, ec)) {
    throw std::runtime_error("no folder \"" + folder + "\"");
  }
  folder_ = canonical;
  environmentFilled_ = false;
  // HOME and the others name the old folder, so they are dropped and filled again on the next use;
  // variables set by putenv go with them.
  environment_.clear();
}

void FileSpace::setFolder(std::shared_ptr<SharedTemporaryFolder> shared) {
  folder_.clear();
  shared_ = std::move(shared);
  environmentFilled_ = false;
  environment_.clear();
}

const fs::path& FileSpace::folder() {
  try {
    // A folder that is already set wins, then the shared one, then a temporary one of this
    // object's own. The choice is kept in folder_, so later calls return at once.
    if (folder_.empty() && shared_) folder_ = shared_->path();
    if (folder_.empty()) {
      if (!temporary_) temporary_ = std::make_unique<TemporaryFolder>();
      folder_ = temporary_->path();
    }
  } catch (const std::runtime_error& e) {
    fail(std::string("no folder for files: ") + e.what());
  }
  return folder_;
}

fs::path FileSpace::resolve(std::string_view command, const std::string& path, bool followLast) {
  std::string text = path;
  std::replace(text.begin(), text.end(), '\\', '/');
  const fs::path& root = folder();
  const fs::path given(text);
  const fs::path full = given.is_absolute() ? given : root / given;
  const std::string where = " " + root.string();
  // First check, on the text alone: with the folder /w/f, "a/../../x" becomes /w/x and is refused
  // without following any link. The search for ".." only picks the wording of the message.
  if (!within(root, full.lexically_normal())) {
    const bool upward = std::find(given.begin(), given.end(), fs::path("..")) != given.end();
    fail(mel::quoted(command) + ": \"" + path + "\" " +
         (upward ? "leaves the folder for files through \"..\""
                 : "is outside the folder for files") +
         where);
  }
  // The parts that exist, read as the system reads them: a link or a ".." after one
  // may lead elsewhere.
  std::error_code ec;
  const fs::path normal = full.lexically_normal();
  const fs::path last = normal.filename();
  // With the last part kept, only the folder above it has its links resolved. ".", ".." and the
  // folder itself name no entry that could be kept, so they are resolved in full.
  const bool keepLast = !followLast && !last.empty() && last != "." && last != ".." &&
                        normal != root;
  fs::path real = keepLast ? fs::weakly_canonical(normal.parent_path(), ec) / last
                           : fs::weakly_canonical(full, ec);
  // A link that leads nowhere yet would be followed by the system when made.
  std::error_code none;
  // weakly_canonical leaves parts that do not exist as they are, so a link still found here has no
  // target; clearing `real` makes the next test refuse it.
  if (!ec && followLast && fs::is_symlink(fs::symlink_status(real, none))) real.clear();
  if (ec || real.empty() || !within(root, real)) {
    fail(mel::quoted(command) + ": \"" + path +
         "\" leads out of the folder for files through a link" + where);
  }
  return real;
}

std::string FileSpace::userFolder(const std::string& relative) {
  fs::path dir = folder() / relative;
  std::error_code ec;
  // `relative` does not pass through resolve, so callers must give fixed names inside the folder.
  // An error is ignored, and the path is returned even if the folder could not be made.
  fs::create_directories(dir, ec);
  return withSlash(dir.string());
}

int FileSpace::open(const fs::path& file, const std::string& mode) {
  std::string m;
  for (char c : mode) {
    // Dropped wherever it stands, so "rb+" and "r+b" both become "r+".
    if (c != 'b') m += c;
  }
  int flags = 0;
  if (m == "r") flags = O_RDONLY;
  else if (m == "r+") flags = O_RDWR;
  else if (m == "w") flags = O_WRONLY | O_CREAT | O_TRUNC;
  else if (m == "w+") flags = O_RDWR | O_CREAT | O_TRUNC;
  else if (m == "a") flags = O_WRONLY | O_CREAT | O_APPEND;
  else if (m == "a+") flags = O_RDWR | O_CREAT | O_APPEND;
  else fail("\"fopen\": \"" + mode + "\" is not a mode (r, w, a, r+, w+ or a+)");
  // Comes after the mode check, so a wrong mode fails even when the table is full.
  if (files_.size() >= kMaxOpenFiles) return 0;
  // A link at the very end is not followed: it could lead anywhere.
  const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  struct stat st;
  // Needed because a folder can be opened with O_RDONLY. It tests the descriptor, so the path
  // cannot change in between.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a folder, a device: no file
    ::close(fd);
    return 0;
  }
  // From here the stream owns fd, and fclose closes both; only if fdopen fails must fd be closed
  // by hand.
  std::FILE* stream = fdopen(fd, m.c_str());
  if (!stream) {
    ::close(fd);
    return 0;
  }
  const long long id = nextId_++;
  // A mode longer than one character has a '+' and allows both: "r" gives read only, "a" write
  // only, "w+" read and write. Ids are not reused, so one that was closed cannot reach a later
  // file.
  files_[id] = OpenFile{stream, m[0] == 'r' || m.size() > 1, m[0] != 'r' || m.size() > 1};
  return static_cast<int>(id);
}

OpenFile& FileSpace::file(std::string_view command, long long id) {
  auto it = files_.find(id);
  if (it == files_.end())
    fail(mel::quoted(command) + ": no file is open with id " + std::to_string(id));
  // The reference points into files_ and holds until that id is closed.
  return it->second;
}

void FileSpace::close(std::string_view command, long long id) {
  OpenFile& f = file(command, id);
  std::fclose(f.stream);
  // The entry must go along with the stream, or the destructor would close it a second time.
  files_.erase(id);
}

void FileSpace::fillEnvironment() {
  if (environmentFilled_) return;
  environmentFilled_ = true;
  const std::string root = folder().string();
  const std::string temp = userFolder("tmp");
  // Cuts off the '/' that userFolder adds: /w/f/tmp/ becomes /w/f/tmp.
  const std::string temp_ = temp.substr(0, temp.size() - 1);
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"HOME", root},
                                                        {"MAYA_APP_DIR", root},
                                                        {"TEMP", temp_},
                                                        {"TMP", temp_},
                                                        {"TMPDIR", temp_}}) {
    if (!environment_.count(upper(name))) environment_[upper(name)] = {name, value};
  }
}

std::string FileSpace::getenv(const std::string& name) {
  fillEnvironment();
  auto it = environment_.find(upper(name));
  // An unset variable reads as "", just like one set to an empty string.
  return it == environment_.end() ? std::string() : it->second.second;
}

void FileSpace::putenv(const std::string& name, const std::string& value) {
  fillEnvironment();
  // The key is upper case and the name is kept as given, so putenv of "temp" replaces TEMP.
  environment_[upper(name)] = {name, value};
}

}  // namespace halodeck::mel
