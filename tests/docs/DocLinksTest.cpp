// The guide's pages hold together: every relative link in README.md, CONTRIBUTING.md
// and docs/*.md names a file that exists, and every #anchor names a heading of the
// page it points to (anchors made from headings as GitHub makes them). The README
// stays short and opens with the two commands it promises.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the links of Markdown pages by reading the files as text, without a full Markdown parser
// and without fetching external links. For each page, brokenLinks collects the link targets, skips
// external ones, resolves the rest from the page's folder and looks up anchors among those built
// from the target's headings. Headings and links both ignore fenced code, so the two scans share
// the same fence test. The tests try these helpers on small samples first, then run them on the
// real pages under the source folder.
std::string readFile(const fs::path& path) {
  // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, not
  // an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line, but blank lines inside the text are kept, so positions in
  // the result match line numbers.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool isFence(const std::string& line) {
  const size_t start = line.find_first_not_of(' ');
  // Up to three leading spaces are allowed; with four or more the line does not count as a fence.
  return start != std::string::npos && start < 4 &&
         (line.compare(start, 3, "```") == 0 || line.compare(start, 3, "~~~") == 0);
}

// The anchor GitHub gives a heading: its text in lower case, with everything but
// letters, digits, '-', '_' and blanks dropped and each blank made '-'. Bytes past
// ASCII (letters of other scripts) are kept.
std::string anchorOf(const std::string& heading) {
  std::string anchor;
  // The unsigned type matters: a negative char would fail the 0x80 test and is not a valid
  // argument for isalnum.
  for (unsigned char c : heading) {
    if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_') {
      anchor += static_cast<char>(c >= 0x80 ? c : std::tolower(c));
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

// The anchors of a Markdown page: one per heading ("#" to "######" at the start of
// a line outside fenced code), a repeated one numbered "-1", "-2", ... as GitHub does.
std::set<std::string> anchorsOf(const std::string& text) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  bool fenced = false;
  // The lazy group leaves trailing blanks and closing marks to the last part, so "## Notes ##"
  // yields "Notes".
  static const std::regex heading(R"(^#{1,6}[ \t]+(.*?)[ \t#]*$)");
  for (const std::string& line : linesOf(text)) {
    if (isFence(line)) fenced = !fenced;
    std::smatch m;
    if (fenced || !std::regex_match(line, m, heading)) continue;
    const std::string base = anchorOf(m[1].str());
    // The count is read before it is raised: the first "Notes" sees 0 and stays "notes", the
    // second sees 1 and becomes "notes-1".
    const int n = seen[base]++;
    anchors.insert(n == 0 ? base : base + "-" + std::to_string(n));
  }
  return anchors;
}

// One link as written in the page, with any #anchor still attached; lines count from 1.
struct Link {
  int line;
  std::string target;
};

// The link targets of a page: Markdown links and images, and the src and href of
// HTML tags, outside fenced code and code spans.
std::vector<Link> linksOf(const std::string& text) {
  std::vector<Link> links;
  static const std::regex codeSpan("`[^`]*`");
  // Matching starts at the "](", so links and images are both found. An optional title in double
  // quotes is left out of the target, and "]()" yields an empty one.
  static const std::regex markdown(R"re(\]\(\s*<?([^)\s>]*)>?(?:\s+"[^"]*")?\s*\))re");
  static const std::regex html(R"re(\b(?:src|href)\s*=\s*"([^"]*)")re");
  bool fenced = false;
  int number = 0;
  for (const std::string& raw : linesOf(text)) {
    ++number;
    if (isFence(raw)) {
      fenced = !fenced;
      continue;
    }
    if (fenced) continue;
    // The span's content goes but the link around it stays: a link shown as code disappears, while
    // a link whose text is code still has its "](".
    const std::string line = std::regex_replace(raw, codeSpan, "``");
    // Within one line, Markdown targets come before HTML ones, whatever their position; the list
    // of broken links keeps this order.
    for (const std::regex* pattern : {&markdown, &html}) {
      for (std::sregex_iterator it(line.begin(), line.end(), *pattern), end; it != end; ++it) {
        links.push_back({number, (*it)[1].str()});
      }
    }
  }
  return links;
}

bool isExternal(const std::string& target) {
  // A scheme is a letter and further name characters up to a colon, as in "https:" or "mailto:". A
  // slash cannot be part of it, so "docs/page.md" stays relative.
  static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
  return std::regex_search(target, scheme) || target.compare(0, 2, "//") == 0;
}

// Each relative link of `page` that does not resolve, as "PAGE:LINE: ..." lines.
std::vector<std::string> brokenLinks(const fs::path& page) {
  std::vector<std::string> broken;
  const std::string text = readFile(page);
  for (const Link& link : linksOf(text)) {
    // An empty target is reported here because it would otherwise resolve to the page itself and
    // pass.
    if (link.target.empty() || isExternal(link.target)) {
      if (link.target.empty()) {
        broken.push_back(page.string() + ":" + std::to_string(link.line) + ": an empty link");
      }
      continue;
    }
    const size_t hash = link.target.find('#');
    // Without a '#', hash is npos and substr takes the whole target. "docs/page.md#its-part"
    // splits into "docs/page.md" and "its-part"; "#read-me" leaves the file empty, which means
    // this page.
    const std::string file = link.target.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? "" : link.target.substr(hash + 1);
    const fs::path target = file.empty() ? page : page.parent_path() / file;
    const std::string where = page.string() + ":" + std::to_string(link.line) + ": link \"" +
                              link.target + "\": ";
    // A missing target ends the check of this link, so its anchor is not reported as a second
    // fault.
    if (!fs::exists(target)) {
      broken.push_back(where + target.lexically_normal().string() + " does not exist");
      continue;
    }
    if (anchor.empty()) continue;
    if (target.extension() != ".md") {
      broken.push_back(where + "an anchor into a file that is no Markdown page");
    } else if (anchorsOf(file.empty() ? text : readFile(target)).count(anchor) == 0) {
      broken.push_back(where + "no heading of " + target.lexically_normal().string() +
                       " has the anchor #" + anchor);
    }
  }
  return broken;
}

fs::path sourceDir() {
  const char* dir = std::getenv("HALODECK_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(".");
}

std::vector<fs::path> guidePages() {
  const fs::path root = sourceDir();
  std::vector<fs::path> pages = {root / "README.md", root / "CONTRIBUTING.md"};
  // Only the docs folder itself is listed, not its subfolders, and the iterator throws if the
  // folder does not exist.
  for (const auto& entry : fs::directory_iterator(root / "docs")) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  return pages;
}

// A scratch folder for pages written by a test, removed afterwards.
class ScratchPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so tests using this fixture do not share pages.
    dir_ = fs::temp_directory_path() /
           ("halodeck-doclinks-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same folder name may have left; a folder that does not
    // exist is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "docs");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the page is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir_;
};

TEST(DocLinks, AnchorsAreMadeAsGitHubMakesThem) {
  const struct {
    const char* heading;
    const char* anchor;
  } cases[] = {
      {"Quick start", "quick-start"},
      {"The command `haloDeckContext`", "the-command-halodeckcontext"},
      {"The plug-in's own code is C++98", "the-plug-ins-own-code-is-c98"},
      {"Failed host calls, and the sweep", "failed-host-calls-and-the-sweep"},
      {"The API: JSON over HTTP", "the-api-json-over-http"},
      {"snake_case and -dashes-", "snake_case-and--dashes-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(anchorOf(c.heading), c.anchor);
  }
  // The second "Notes" gets a number, and neither the fenced line nor the indented one counts as a
  // heading.
  EXPECT_EQ(anchorsOf("# Top\n\n## Notes\n## Notes\n```\n# not a heading\n```\n    # nor this\n"),
            (std::set<std::string>{"top", "notes", "notes-1"}));
}

TEST_F(ScratchPages, EachKindOfBrokenLinkIsFound) {
  write("docs/page.md", "# A page\n\n## Its part\n");
  write("docs/ring.svg", "<svg/>");
  const fs::path page =
      write("README.md",
            "# Read me\n"
            "[page](docs/page.md) [part](docs/page.md#its-part) [self](#read-me)\n"
            "<img src=\"docs/ring.svg\"> [web](https://example.org/x#y) `[code](gone.md)`\n"
            "[gone](docs/gone.md)\n"
            "[no part](docs/page.md#no-such-part)\n"
            "<img src=\"docs/gone.svg\" alt=\"x\">\n"
            "[anchor in a picture](docs/ring.svg#top)\n"
            "[no self](#nowhere)\n"
            "```\n[fenced](fenced.md)\n```\n");
  const std::vector<std::string> broken = brokenLinks(page);
  const std::string p = page.string();
  const std::vector<std::string> expected = {
      p + ":4: link \"docs/gone.md\": " + (dir_ / "docs/gone.md").string() + " does not exist",
      p + ":5: link \"docs/page.md#no-such-part\": no heading of " +
          (dir_ / "docs/page.md").string() + " has the anchor #no-such-part",
      p + ":6: link \"docs/gone.svg\": " + (dir_ / "docs/gone.svg").string() + " does not exist",
      p + ":7: link \"docs/ring.svg#top\": an anchor into a file that is no Markdown page",
      p + ":8: link \"#nowhere\": no heading of " + p + " has the anchor #nowhere",
  };
  EXPECT_EQ(broken, expected);
}

TEST(DocLinks, EveryRelativeLinkOfTheGuideResolves) {
  const std::vector<fs::path> pages = guidePages();
  // guidePages lists README.md and CONTRIBUTING.md without checking them, so a third entry proves
  // that docs holds at least one page.
  ASSERT_GE(pages.size(), 3u);
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.string());
    // A missing page would read as empty text and pass with no broken links.
    ASSERT_TRUE(fs::exists(page));
    EXPECT_EQ(brokenLinks(page), std::vector<std::string>{});
  }
}

TEST(DocLinks, TheReadmeIsShortAndOpensWithTheTwoCommands) {
  const fs::path root = sourceDir();
  const std::vector<std::string> lines = linesOf(readFile(root / "README.md"));
  EXPECT_LE(lines.size(), 150u);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "# HaloDeck");
  const std::string commands[] = {"tools/demo", "tools/test"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(commands[i]);
    // Four spaces, the command and one more space must open the line: 15 characters for
    // "tools/demo". The final space keeps a longer name such as "tools/demos" from matching.
    EXPECT_EQ(lines[2 + i].compare(0, 4 + commands[i].size() + 1, "    " + commands[i] + " "), 0)
        << lines[2 + i];
    const fs::path script = root / commands[i];
    ASSERT_TRUE(fs::exists(script));
    // The owner's execute bit must be set, so that the command can be run as the page shows it.
    EXPECT_NE(fs::status(script).permissions() & fs::perms::owner_exec, fs::perms::none);
  }
}

}  // namespace
