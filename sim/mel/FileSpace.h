// The files and environment that a script sees: one folder that the file commands
// work in (fopen, sysFile, filetest, ...), the files they hold open, and the
// environment variables (getenv, putenv) and user folders (internalVar) that lead
// into that folder. Nothing outside the folder is read or written: a path outside
// it, or one that leaves it through ".." or a link, is refused before anything is
// touched.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace halodeck::mel {

// A fresh folder under the system's temporary folder, removed with everything in
// it when this is destroyed (links in it are removed, not followed).
class TemporaryFolder {
 public:
  TemporaryFolder();  // throws std::runtime_error when no folder can be made
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A temporary folder made when it is first asked for, for runs that share it (the
// viewer's sessions, which run on threads of their own); removed with the last
// holder of it.
class SharedTemporaryFolder {
 public:
  // Makes it on the first call; throws std::runtime_error when it cannot.
  std::filesystem::path path();

 private:
  std::mutex mutex_;
  std::unique_ptr<TemporaryFolder> folder_;
};

// How a file was opened by fopen.
struct OpenFile {
  std::FILE* stream = nullptr;
  bool canRead = false;
  bool canWrite = false;
};

class FileSpace {
 public:
  FileSpace();
  ~FileSpace();  // closes the open files; removes the temporary folder, if one was made
  FileSpace(const FileSpace&) = delete;
  FileSpace& operator=(const FileSpace&) = delete;

  // The folder to work in (`--files DIR`); it must exist. Empty: a fresh temporary
  // folder, made when a command first needs it and removed with this object.
  // Throws std::runtime_error for a folder that does not exist.
  void setFolder(const std::string& folder);
  // The same with a temporary folder that other runs share, made when first needed.
  void setFolder(std::shared_ptr<SharedTemporaryFolder> shared);
  // The folder, as a canonical path (made now when it is the temporary one).
  const std::filesystem::path& folder();

  // The place of `path` as `command` was given it, inside the folder: a relative
  // path is taken from the folder, '\' reads as '/'. Fails (MelError) when the path
  // is outside the folder or leaves it through ".." or a link. With `followLast`
  // false, a link at the end is the place itself (to be tested, removed or
  // renamed), wherever it leads; only its folder must be inside.
  std::filesystem::path resolve(std::string_view command, const std::string& path,
                                bool followLast = true);
  // A folder of the user's (internalVar's "prefs", "scripts", ...) inside the folder,
  // made when missing; ends with '/', as the host gives it.
  std::string userFolder(const std::string& relative);

  // fopen: the new file's id (from 1), or 0 when it cannot be opened. `mode` is
  // "r", "w", "a", "r+", "w+" or "a+" (a 'b' is accepted and changes nothing).
  int open(const std::filesystem::path& file, const std::string& mode);
  // The open file `id`; fails (MelError) naming `command` when there is none.
  OpenFile& file(std::string_view command, long long id);
  void close(std::string_view command, long long id);

  // The environment (getenv, putenv): names compared without case, as on the
  // host's system. Starts with HOME, MAYA_APP_DIR and the temporary folders,
  // all inside the folder.
  std::string getenv(const std::string& name);
  void putenv(const std::string& name, const std::string& value);

  // The most files open at once: more fopen calls give 0, as the host's do when
  // the system refuses.
  static constexpr size_t kMaxOpenFiles = 64;

 private:
  void fillEnvironment();

  std::filesystem::path folder_;
  std::unique_ptr<TemporaryFolder> temporary_;
  std::shared_ptr<SharedTemporaryFolder> shared_;
  std::map<long long, OpenFile> files_;
  long long nextId_ = 1;
  bool environmentFilled_ = false;
  std::map<std::string, std::pair<std::string, std::string>> environment_;  // upper -> name, value
};

}  // namespace halodeck::mel
