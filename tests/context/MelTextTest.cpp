// The text helpers that keep the context's string reads within the string: a head
// compared character by character, and a tail taken only from inside the text.
#include <gtest/gtest.h>
#include <maya/MString.h>

#include "context/MelText.h"

namespace {

TEST(MelTextTest, BeginsWithComparesTheHeadWithinTheText) {
  struct Case {
    const char* text;
    const char* head;
    bool begins;
  };
  // "Popu" is shorter than the head, so the comparison has to stop at the end of the text and
  // answer false. An empty head begins every text here, the empty one included, and "popupX" fails
  // because case counts.
  const Case cases[] = {{"PopupSubMenu_x", "Popup", true},
                        {"Popup", "Popup", true},
                        {"Popu", "Popup", false},
                        {"", "Popup", false},
                        {"popupX", "Popup", false},
                        {"anything", "", true},
                        {"", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.head);
    EXPECT_EQ(HaloDeckText::beginsWith(MString(c.text), c.head), c.begins);
  }
}

TEST(MelTextTest, TextFromGivesTheTailOrNothingPastTheEnd) {
  struct Case {
    const char* text;
    unsigned int start;
    const char* tail;
  };
  // 13 is the length of "PopupSubMenu_", so that row starts exactly at the end and gets an empty
  // tail, while "Popup" starts beyond it. 4000000000 does not fit a 32-bit signed int, so the
  // bounds check has to hold for large unsigned values too.
  const Case cases[] = {{"PopupSubMenu_tools", 13, "tools"},
                        {"PopupSubMenu_x", 13, "x"},
                        {"PopupSubMenu_", 13, ""},
                        {"Popup", 13, ""},
                        {"", 0, ""},
                        {"abc", 0, "abc"},
                        {"abc", 2, "c"},
                        {"abc", 4000000000u, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
    EXPECT_STREQ(HaloDeckText::textFrom(MString(c.text), c.start).asChar(), c.tail);
  }
}

}  // namespace
