// The gesture fuzzer's input: how the bytes are read, and the random world they make
// (menus, icons, settings and host replies, times and cursor positions).
//
// Input layout, read front to back (a read past the end gives 0): the icons, the
// menus, the settings and host replies (readWorld), then one byte per operation
// followed by the operation's own bytes (the driver, GestureFuzzer.cpp).
#pragma once

#include <halodeck/HostBackend.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gesturefuzz {

using halodeck::MelReply;

// The fuzzer's bytes, read front to back; a read past the end gives 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return pos_ < size_; }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  unsigned pick(unsigned n) { return n == 0 ? 0 : byte() % n; }
  uint16_t u16() {
    const unsigned lo = byte();
    const unsigned hi = byte();
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  int s16() { return static_cast<int16_t>(u16()); }
  std::string bytes(size_t maxLength) {
    const size_t n = pick(static_cast<unsigned>(maxLength) + 1);
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(byte());
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// An icon button of the world's menu scripts.
struct Icon {
  std::string name;
  bool present = true;  // a missing control fails every query
  std::string command;
  std::string docTag;
  std::string label;
};

// A menu: the entries of its global array $gOVK_<name>.
struct Menu {
  std::string name;
  std::vector<std::string> entries;
};

// Everything the model host answers queries from.
struct World {
  std::vector<Icon> icons;
  std::vector<Menu> menus;
  std::string leftMenu;
  std::string middleMenu;
  MelReply optionVar;  // the reply to the constructor's query; None fails it
  bool optionVarFails = false;
  int restoreReply = 1;  // -1 fails the restore query
};

// The world: menus of 0 to 12 names, empty and odd names, missing controls, labels
// with quotes, backslashes, line breaks and semicolons, long labels, numbers that no
// sane host would give.
World readWorld(Input& in);

// A menu name as the settings might give it: mostly one of a few plain names.
std::string menuName(Input& in);

// A time for the clock, or a step of it: sane, far out, NaN, infinite.
double timeValue(Input& in);
// An option-box delay, sane or not.
double delayValue(Input& in);

// A cursor position: anywhere on the virtual screen, near the ring centre, or on
// the ring over one of the slots.
std::pair<int, int> position(Input& in, int centerX, int centerY);
// Out from the centre over one slot's sector, at a distance from `least` on.
std::pair<int, int> overSlot(Input& in, int centerX, int centerY, double least, unsigned spread);

}  // namespace gesturefuzz
