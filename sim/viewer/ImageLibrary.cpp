/*
 * Looks image names up along a list of folders, turns the file found into a PNG data URI, and
 * remembers the outcome, good or bad, by name. find() picks the file, readWhole() loads it and
 * decode() converts it. found_ holds the results and order_ the same names in the order asked; the
 * two must change together, as missing() and addFolders() rely on it. imageSearchPath() stands
 * apart and builds a folder list.
 */
#include "viewer/ImageLibrary.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "viewer/Image.h"

namespace halodeck::viewer {

namespace fs = std::filesystem;

namespace {

// 16,777,216 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t kMaxFile = 16u << 20;

// Every library's revisions, from one count, so that none is ever given twice.
unsigned long long nextRevision() {
  static std::atomic<unsigned long long> next{0};
  return ++next;
}

bool readWhole(const fs::path& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  if (size > kMaxFile) {
    error = "the file is larger than 16 MB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  // Tests the file stream, not all: an empty file sets the failure flag on all, so it passes here
  // with no bytes and decode() refuses it.
  if (!in) {
    error = "cannot read it";
    return false;
  }
  bytes = all.str();
  return true;
}

// Tries PNG first, whose bytes are embedded unchanged, then BM at the start, then XPM anywhere.
// image.file must be set already, since it begins the failure reason.
void decode(const std::string& bytes, FoundImage& image) {
  std::string error;
  std::string png;
  if (pngSize(bytes, image.width, image.height)) {
    png = bytes;
  } else {
    Image pixels;
    const bool read = bytes.rfind("BM", 0) == 0 ? readBmp(bytes, pixels, error)
                      : bytes.find("XPM") != std::string::npos
                          ? readXpm(bytes, pixels, error)
                          : (error = "neither BMP, XPM nor PNG", false);
    if (!read) {
      image.reason = image.file + ": " + error;
      return;
    }
    image.width = pixels.width;
    image.height = pixels.height;
    png = encodePng(pixels);
  }
  image.dataUri = "data:image/png;base64," + base64(png);
  image.found = true;
}

}  // namespace

ImageLibrary::ImageLibrary(std::vector<std::string> folders)
    : folders_(std::move(folders)), revision_(nextRevision()) {}

// The reference points into found_, so it is good until forget() erases the entry, or addFolders()
// does for an image that was not found.
const FoundImage& ImageLibrary::find(const std::string& name) {
  auto known = found_.find(name);
  if (known != found_.end()) return known->second;
  FoundImage image;
  std::error_code ec;
  std::vector<fs::path> candidates;
  if (fs::path(name).is_absolute()) candidates.push_back(name);
  else
    for (const std::string& folder : folders_) candidates.push_back(fs::path(folder) / name);
  for (const fs::path& file : candidates) {
    if (!fs::is_regular_file(file, ec)) continue;
    image.file = file.lexically_normal().string();
    std::string bytes;
    std::string error;
    if (readWhole(file, bytes, error)) decode(bytes, image);
    else image.reason = image.file + ": " + error;
    // The first regular file ends the search even when it cannot be read or decoded.
    break;
  }
  if (image.file.empty()) {
    if (name.empty()) {
      image.reason = "no image named";
    } else if (candidates.empty()) {
      image.reason = "not found: the image search path is empty";
    } else {
      image.reason = "not found in ";
      for (size_t i = 0; i < folders_.size(); ++i)
        image.reason += (i > 0 ? ", " : "") + folders_[i];
      if (fs::path(name).is_absolute()) image.reason = "no such file";
    }
  }
  order_.push_back(name);
  return found_.emplace(name, std::move(image)).first->second;
}

std::vector<ImageLibrary::Missing> ImageLibrary::missing() const {
  std::vector<Missing> out;
  for (const std::string& name : order_) {
    const FoundImage& image = found_.at(name);
    if (!image.found) out.push_back({name, image.reason});
  }
  return out;
}

void ImageLibrary::forget() {
  found_.clear();
  order_.clear();
  revision_ = nextRevision();
}

// Names already found stay, since folders added at the end cannot come before the one that gave
// the file. The others leave both found_ and order_, so the next find() looks again.
void ImageLibrary::addFolders(const std::vector<std::string>& folders) {
  bool added = false;
  for (const std::string& f : folders) {
    if (std::find(folders_.begin(), folders_.end(), f) != folders_.end()) continue;
    folders_.push_back(f);
    added = true;
  }
  if (!added) return;
  revision_ = nextRevision();
  for (auto it = found_.begin(); it != found_.end();) {
    if (it->second.found) {
      ++it;
      continue;
    }
    order_.erase(std::find(order_.begin(), order_.end(), it->first));
    it = found_.erase(it);
  }
}

std::vector<std::string> imageSearchPath(const std::vector<std::string>& given,
                                         const std::string& pathList,
                                         const std::string& scriptFile) {
  std::vector<std::string> candidates = given;
  // An empty list makes one pass, whose empty entry is skipped. "/x/%B:/y" gives /x/ and /y.
  for (size_t start = 0; start <= pathList.size();) {
    size_t end = pathList.find(':', start);
    if (end == std::string::npos) end = pathList.size();
    std::string entry = pathList.substr(start, end - start);
    if (entry.size() >= 2 && entry.compare(entry.size() - 2, 2, "%B") == 0)
      entry.erase(entry.size() - 2);
    if (!entry.empty()) candidates.push_back(entry);
    start = end + 1;
  }
  if (!scriptFile.empty()) {
    fs::path folder = fs::path(scriptFile).parent_path();
    // A bare file name has no parent path, so the current folder is used.
    if (folder.empty()) folder = ".";
    candidates.push_back(folder.string());
    candidates.push_back((folder / ".." / "icons").string());
    candidates.push_back((folder / "icons").string());
  }
  std::vector<std::string> out;
  std::error_code ec;
  for (const std::string& c : candidates) {
    if (!fs::is_directory(c, ec)) continue;
    // Resolving links and .. first lets two spellings of one folder be seen as the same.
    const std::string folder = fs::weakly_canonical(c, ec).string();
    if (std::find(out.begin(), out.end(), folder) == out.end()) out.push_back(folder);
  }
  return out;
}

}  // namespace halodeck::viewer
