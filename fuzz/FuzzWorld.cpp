/*
 * Turns fuzz input into the surroundings of a gesture: menus, icons and host replies through
 * readWorld, and times, delays and pointer positions through the functions after it. Ordinary
 * values are mixed with hostile ones, so that runs get deep into menu handling and still meet
 * broken text and extreme numbers. Menu names are drawn first because icon commands refer to them,
 * and icons come before menu entries because entries refer to icons. Values come from one Input in
 * turn, so adding or moving a draw changes what later draws receive.
 */
#include "FuzzWorld.h"

#include <cmath>
#include <limits>

#include "context/SlotCount.h"

namespace gesturefuzz {

namespace {

// Text that a menu script might hold, sane and not.
const char* const kOdd[] = {
    "",          " ",          "a b",         ";",          "x;print \"injected\\n\";",
    "\"",        "q\"uote",    "back\\slash", "trailing\\", "line\nbreak",
    "cr\rtab\t", "$gOVK_main", "`timerX`",    "-vis",       "|",
    "a|b",       "name-dash",  "7",           "_",          "\xc3\xa9t\xc3\xa9",
    "{}",        "// comment", "/*",          "\x01\x7f"};
const size_t kOddCount = sizeof kOdd / sizeof kOdd[0];

// Each of these passes isMenuName, even "9lives" with its leading digit; "main" and "Main" differ
// only in case.
const char* const kMenuNames[] = {"main", "sub", "tools", "m_2", "9lives", "Main"};
const size_t kMenuNameCount = sizeof kMenuNames / sizeof kMenuNames[0];

std::string longText(Input& in) {
  static const char* const kPieces[] = {"ab", "\"", "\\", ";", "\n", "x y ", "$a", "`"};
  // The 8 is the number of pieces and must change with the list. No piece may be empty, or the
  // loop below would not end.
  const std::string piece = kPieces[in.pick(8)];
  // At most 765 characters, plus the overshoot of a last whole piece: a length of 3 filled with "x
  // y " gives 4. A zero byte gives an empty text.
  const size_t length = in.byte() * 3u;
  std::string s;
  while (s.size() < length) s += piece;
  return s;
}

// One of the odd texts, random bytes, a long text or two joined.
std::string oddText(Input& in) {
  // Of the 256 byte values, 160 take a listed text, 40 random bytes, 24 a long text and 32 a
  // joined pair. A byte of 100 takes entry 100 % 24 = 4, the injected print.
  const unsigned sel = in.byte();
  if (sel < 160) return kOdd[sel % kOddCount];
  if (sel < 200) return in.bytes(24);
  if (sel < 224) return longText(in);
  return std::string(kOdd[in.pick(kOddCount)]) + kOdd[in.pick(kOddCount)];
}

MelReply numberReply(Input& in) {
  // Besides NaN, the infinities and huge values, 2147483648 and -2147483649 lie one step outside
  // the int range, where truncateToInt has to clamp.
  static const double kNumbers[] = {0.5,
                                    0.0,
                                    -1.0,
                                    1e308,
                                    -1e308,
                                    std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    4.9e-324,
                                    2147483648.0,
                                    -2147483649.0,
                                    1.0};
  MelReply r;
  const unsigned sel = in.pick(16);
  if (sel < 12) {
    r.kind = MelReply::Double;
    r.doubleValue = kNumbers[sel];
  } else if (sel < 14) {
    r.kind = MelReply::Int;
    // The shift is 0, 16, 32 or 48 bits, so a draw of 1 can become 1, 65536 or 4294967296,
    // reaching values that do not fit an int.
    r.intValue = static_cast<long long>(static_cast<int64_t>(in.u16()) << (in.pick(4) * 16));
  } else if (sel == 14) {
    // This and the array below are replies of a type that is not a number.
    r.kind = MelReply::String;
    r.text = "abc";
  } else {
    r.kind = MelReply::IntArray;
  }
  return r;
}

std::string iconCommand(Input& in, const std::vector<std::string>& menuPool) {
  const unsigned sel = in.pick(12);
  // Drawn before the switch, whether or not the chosen case uses it. The fallback keeps pick from
  // being asked to choose from an empty pool.
  const std::string target = menuPool.empty()
                                 ? std::string("main")
                                 : menuPool[in.pick(static_cast<unsigned>(menuPool.size()))];
  switch (sel) {
    case 0: return "print \"ran\\n\"";
    case 1: return "OVK_Run 1";
    case 2:
    case 3:
    // "PopupSubMenu_" is 13 characters long, so the target begins exactly at kSubMenuNameStart and
    // names a menu of this world.
    case 4: return "PopupSubMenu_" + target;
    // The eight characters after "Popup" are not examined by the context, so any letter repeated
    // there must still open a sub-menu.
    case 5: return "Popup" + std::string(8, static_cast<char>('a' + in.pick(26))) + menuName(in);
    // One character short of the "Popup" head; the next case misses it by letter case alone.
    case 6: return "Popu";
    case 7: return "popupSubMenu_" + target;
    // Nothing follows the prefix, so textFrom starts at the end and gives an empty menu name.
    case 8: return "PopupSubMenu_";
    case 9: return "PopupSubMenu_" + oddText(in);
    case 10: return "";
    default: return oddText(in);
  }
}

std::string docTag(Input& in) {
  switch (in.pick(8)) {
    case 0:
    case 1:
    case 2: return "None";
    case 3: return "";
    // Only an exact "None" or an empty tag means no option box, so this and "None " count as
    // option commands.
    case 4: return "none";
    case 5: return "None ";
    case 6: return "print \"options\\n\"";
    default: return oddText(in);
  }
}

std::string label(Input& in) {
  switch (in.pick(8)) {
    case 0: return "";
    case 1: return "Label";
    case 2: return "say \"hi\"";
    case 3: return "back\\slash\\";
    case 4: return "two\nlines;and \"more\"";
    // Can exceed the 64-byte chunk of appendMelStringLiteral, so escapes may fall around a flush.
    case 5: return longText(in);
    default: return oddText(in);
  }
}

int clampScreen(double v) {
  // Clamped to the 16-bit range while still a double, since converting an out-of-range double to
  // int is undefined.
  return static_cast<int>(v < -32768.0 ? -32768.0 : (v > 32767.0 ? 32767.0 : v));
}

}  // namespace

std::string menuName(Input& in) {
  const unsigned sel = in.byte();
  // 176 of 256 byte values give a plain name, as 10 % 6 = 4 gives "9lives"; the rest give odd
  // text.
  if (sel < 176) return kMenuNames[sel % kMenuNameCount];
  return oddText(in);
}

World readWorld(Input& in) {
  World w;
  // One to four menus, so menuPool is not empty when it is indexed below. Names may repeat, which
  // leaves two menus under one name.
  const unsigned menuCount = 1 + in.pick(4);
  for (unsigned m = 0; m < menuCount; ++m) w.menus.push_back({menuName(in), {}});
  std::vector<std::string> menuPool;
  for (const Menu& m : w.menus) menuPool.push_back(m.name);

  const unsigned iconCount = in.pick(13);
  for (unsigned i = 0; i < iconCount; ++i) {
    Icon icon;
    // Three in four names are plain, one in eight is a path with '|' separators and one in eight
    // is odd text.
    icon.name = in.pick(4) != 0 ? "icon" + std::to_string(i)
                                : (in.pick(2) ? "win|col|icon" + std::to_string(i) : oddText(in));
    icon.present = in.pick(8) != 0;
    icon.command = iconCommand(in, menuPool);
    icon.docTag = docTag(in);
    icon.label = label(in);
    w.icons.push_back(icon);
  }

  for (Menu& m : w.menus) {
    // Up to 12 entries, so a menu can hold fewer or more than the ring's kSlotCount slots.
    const unsigned entries = in.pick(13);
    for (unsigned e = 0; e < entries; ++e) {
      const unsigned sel = in.pick(8);
      // One entry in eight is empty, one is odd text and six name an icon, possibly one already in
      // the menu. In a world without icons every entry is empty.
      if (sel < 2 || w.icons.empty()) {
        m.entries.push_back(sel == 0 || w.icons.empty() ? std::string() : oddText(in));
      } else {
        m.entries.push_back(w.icons[in.pick(static_cast<unsigned>(w.icons.size()))].name);
      }
    }
  }
  // One time in four the name is drawn afresh and may match no menu of this world.
  w.leftMenu = in.pick(4) != 0 ? menuPool[in.pick(static_cast<unsigned>(menuPool.size()))]
                               : menuName(in);
  w.middleMenu = in.pick(4) != 0 ? menuPool[in.pick(static_cast<unsigned>(menuPool.size()))]
                                 : menuName(in);
  w.optionVar = numberReply(in);
  w.optionVarFails = in.pick(8) == 0;
  // Gives -1, 0 or 1.
  w.restoreReply = static_cast<int>(in.pick(3)) - 1;
  return w;
}

double timeValue(Input& in) {
  // The value -1e300 lies even before kLongAgo, and NaN makes every ordered comparison false.
  static const double kTimes[] = {0.0,
                                  0.1,
                                  0.39,
                                  0.41,
                                  1.01,
                                  -5.0,
                                  1e9,
                                  -1e300,
                                  1e300,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  5e-324};
  const unsigned sel = in.pick(16);
  if (sel < 12) return kTimes[sel];
  // Steps of a sixteenth of a second, from -2048 to just under 2048.
  return static_cast<double>(in.s16()) / 16.0;
}

double delayValue(Input& in) {
  static const double kDelays[] = {0.0,
                                   0.5,
                                   -1.0,
                                   -1e308,
                                   1e308,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity()};
  return kDelays[in.pick(8)];
}

std::pair<int, int> overSlot(Input& in, int centerX, int centerY, double least, unsigned spread) {
  const int slot = static_cast<int>(in.pick(kSlotCount));
  const double distance = least + in.pick(spread);
  // Close to an eighth of a turn per slot, clockwise from straight up. Screen y grows downward,
  // hence the minus before the cosine: slot 2 at distance 50 from (400, 300) gives (449, 299)
  // after truncation.
  const double bearing = slot * 0.785;
  return {clampScreen(centerX + distance * std::sin(bearing)),
          clampScreen(centerY - distance * std::cos(bearing))};
}

std::pair<int, int> position(Input& in, int centerX, int centerY) {
  switch (in.pick(4)) {
    case 0: return {in.s16(), in.s16()};
    case 1:
      return {clampScreen(centerX + static_cast<double>(in.byte()) - 128.0),
              clampScreen(centerY + static_cast<double>(in.byte()) - 128.0)};
    case 2:
      // Offsets of -32 to 31 on each axis fall on both sides of kEditWheelReach: (10, 10) is
      // within 25 pixels, (20, 20) is about 28 away.
      return {clampScreen(centerX + static_cast<double>(in.pick(64)) - 32.0),
              clampScreen(centerY + static_cast<double>(in.pick(64)) - 32.0)};
    // Distances run from 15 to 84 pixels.
    default: return overSlot(in, centerX, centerY, 15.0, 70);
  }
}

}  // namespace gesturefuzz
