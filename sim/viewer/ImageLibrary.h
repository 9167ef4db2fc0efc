// Finds the images that controls name, along a search path, as the host does with
// its image path, and keeps each one ready to embed in a picture.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace halodeck::viewer {

// One image name, looked up.
struct FoundImage {
  bool found = false;  // read and ready to draw
  std::string file;    // where it was found ("" when nowhere)
  int width = 0;
  int height = 0;
  std::string dataUri;  // data:image/png;base64,...
  std::string reason;   // why it cannot be drawn
};

class ImageLibrary {
 public:
  explicit ImageLibrary(std::vector<std::string> folders = {});

  const std::vector<std::string>& folders() const { return folders_; }

  // The image of that name: an absolute name is read as it is, any other is
  // looked for in each folder of the search path in turn, the first that has it
  // giving it. Read by content: BMP, XPM, or PNG (embedded as it is). Each name is
  // looked up once; forget() starts again.
  const FoundImage& find(const std::string& name);

  // The names looked up that cannot be drawn, and why, in the order first asked.
  struct Missing {
    std::string name;
    std::string reason;
  };
  std::vector<Missing> missing() const;

  void forget();

  // Changes whenever a name may come to be found otherwise than before (forget,
  // addFolders); no two libraries share one, so that a picture drawn from one can
  // tell that it was drawn from these very findings.
  unsigned long long revision() const { return revision_; }

  // Adds folders at the end of the search path (those it has already are left
  // where they are); names not found before are looked up again.
  void addFolders(const std::vector<std::string>& folders);

 private:
  std::vector<std::string> folders_;
  std::map<std::string, FoundImage> found_;
  std::vector<std::string> order_;
  unsigned long long revision_;
};

// The folders images are looked for in, in order: those given (--icons), those of
// an XBMLANGPATH-style list (folders separated by ':', a trailing "/%B" dropped),
// then the folder of the menu script and its icons/ sibling (../icons), and an
// icons/ folder inside it. Folders that are not there are left out; each appears
// once.
std::vector<std::string> imageSearchPath(const std::vector<std::string>& given,
                                         const std::string& pathList,
                                         const std::string& scriptFile);

}  // namespace halodeck::viewer
