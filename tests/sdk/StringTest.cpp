// The host's string and array semantics that the plug-in's command building relies on.
#include <gtest/gtest.h>
#include <maya/MIntArray.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <string>

// A double that holds a whole number enters with no point or exponent, so 2147483647.0 becomes
// "2147483647", and -0.0 loses its sign.
TEST(MStringTest, NumbersEnterAsPlainDecimalText) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0.0, "0"},     {-0.0, "0"},     {422.0, "422"},
                        {-50.0, "-50"}, {-7.0, "-7"},    {2147483647.0, "2147483647"},
                        {0.5, "0.5"},   {-0.25, "-0.25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MString s;
    s.set(c.value);
    EXPECT_STREQ(s.asChar(), c.text) << c.value;
  }
  // The += of an int adds its digits and nothing else, so the space between -67 and 482 has to be
  // added by hand.
  MString joined("window -e -tlc ");
  joined += -67;
  joined += " ";
  joined += 482;
  EXPECT_STREQ(joined.asChar(), "window -e -tlc -67 482");
}

// Both ends count: the text has 19 characters, the colon is at 12, and so 13 to 18 is "shapes". An
// end past 18 is cut to 18, a start below 0 is taken as 0, and a start past the end or past the
// last character gives "".
TEST(MStringTest, SubstringIsInclusiveAndStopsAtTheLastCharacter) {
  const MString command("PopupSubMenu:shapes");
  struct Case {
    int start;
    int end;
    const char* piece;
  };
  const Case cases[] = {
      {0, 4, "Popup"}, {13, 19, "shapes"}, {13, 18, "shapes"}, {13, 100, "shapes"},
      {18, 18, "s"},   {19, 25, ""},       {5, 4, ""},         {-3, 1, "Po"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "substring(" << c.start << ", " << c.end << ")");
    EXPECT_STREQ(command.substring(c.start, c.end).asChar(), c.piece);
  }
  EXPECT_STREQ(MString("Pop").substring(0, 4).asChar(), "Pop");
  EXPECT_STREQ(MString("").substring(0, 4).asChar(), "");
}

TEST(MStringTest, LengthComparisonAndConcatenation) {
  MString s("abc");
  EXPECT_EQ(s.length(), 3u);
  EXPECT_EQ(MString().length(), 0u);
  EXPECT_TRUE(s == "abc");
  EXPECT_TRUE(s != "abd");
  EXPECT_FALSE(s == "ab");
  const MString sum = "x" + s + "y" + MString("z");
  EXPECT_STREQ(sum.asChar(), "xabcyz");
  // The cast picks the const char* constructor; a null pointer there gives an empty string.
  MString nullText(static_cast<const char*>(nullptr));
  EXPECT_EQ(nullText.length(), 0u);
}

TEST(MArrayTest, AppendClearAndWholeAssignment) {
  MStringArray names;
  names.append("a");
  names.append("b");
  // The copy starts with an element of its own, to show that assignment replaces and does not
  // append. Changing names[0] afterwards shows that the elements were copied, not shared.
  MStringArray copy;
  copy.append("old");
  copy = names;
  names[0] = "changed";
  ASSERT_EQ(copy.length(), 2u);
  EXPECT_STREQ(copy[0].asChar(), "a");
  names.clear();
  EXPECT_EQ(names.length(), 0u);

  MIntArray flags;
  flags.append(1);
  flags.append(0);
  EXPECT_EQ(flags.length(), 2u);
  EXPECT_EQ(flags[0], 1);
  flags.clear();
  EXPECT_EQ(flags.length(), 0u);
}
