/*
 * Turns BMP and XPM bytes into rows of RGBA pixels, writes such pixels as a PNG file, and gives
 * base64 text for embedding. readBmp and readXpm check lengths before they index into the input,
 * fill an Image from the top row down, and on failure return false with a message in error.
 * encodePng takes an Image of that same layout; pngSize reads a PNG's header without unpacking it.
 * No call depends on an earlier one.
 */
#include "viewer/Image.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

namespace halodeck::viewer {

namespace {

// Reads a number stored lowest byte first, as BMP keeps them: 0x36 0x01 gives 0x0136, or 310. The
// caller must have checked that at + bytes lies within b, and casts the result itself where the
// field is signed.
std::uint32_t le(std::string_view b, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + size_t(i)]);
  return v;
}

std::uint32_t be(std::string_view b, size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + size_t(i)]);
  return v;
}

// Takes a long long so that an unsigned 32-bit PNG size does not turn negative. The limit also
// bounds the pixel buffer, at 4096 * 4096 * 4 = 67,108,864 bytes.
bool sideOk(long long side) { return side >= 1 && side <= kMaxImageSide; }

// The value of the bits of `mask` in `pixel`, scaled to 0..255; `fallback` for an
// empty mask.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask, std::uint8_t fallback) {
  // An empty mask has no lowest set bit for the loop below to stop at.
  if (mask == 0) return fallback;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  // The largest value the mask can hold; adding half of it rounds to nearest. With mask 0x7c00 top
  // is 31, so a field of 16 gives (4080 + 15) / 31 = 132.
  const std::uint32_t top = mask >> shift;
  const std::uint32_t value = (pixel & mask) >> shift;
  return static_cast<std::uint8_t>((value * 255u + top / 2) / top);
}

}  // namespace

// Checks lengths before reading the headers, masks, palette and pixels in turn. A bad palette
// index can still end the call after out has been resized and partly filled, so out must not be
// used when the result is false.
bool readBmp(std::string_view b, Image& out, std::string& error) {
  if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  if (b.size() < 18) {
    error = "the BMP file ends inside its header";
    return false;
  }
  const std::uint32_t pixelsAt = le(b, 10, 4);
  const std::uint32_t header = le(b, 14, 4);
  if (header != 12 && header != 40 && header != 52 && header != 56 && header != 108 &&
      header != 124) {
    error = "unknown BMP header of " + std::to_string(header) + " bytes";
    return false;
  }
  if (b.size() < 14 + size_t(header) || b.size() < 26) {
    error = "the BMP file ends inside its header";
    return false;
  }
  long long width = 0;
  long long height = 0;
  unsigned bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours = 0;
  // The 12-byte header has 16-bit sizes and no compression or palette count, so those two stay 0:
  // uncompressed, with a full palette.
  if (header == 12) {
    width = le(b, 18, 2);
    height = static_cast<std::int16_t>(le(b, 20, 2));
    bits = le(b, 24, 2);
  } else {
    width = static_cast<std::int32_t>(le(b, 18, 4));
    height = static_cast<std::int32_t>(le(b, 22, 4));
    bits = le(b, 28, 2);
    compression = le(b, 30, 4);
    colours = le(b, 46, 4);
  }
  // A negative height means that the rows are stored from the top. In a long long even -2147483648
  // can be negated.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!sideOk(width) || !sideOk(height)) {
    error = "a BMP of " + std::to_string(width) + " by " + std::to_string(height) +
            " pixels (at most " + std::to_string(kMaxImageSide) + " a side)";
    return false;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    error = "a BMP of " + std::to_string(bits) + " bits a pixel (1, 4, 8, 24 and 32 are read)";
    return false;
  }
  // Bit fields: after a 40-byte header, or inside the longer ones.
  std::uint32_t masks[4] = {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0};
  if (compression == 3 && bits == 32) {
    // The masks begin at offset 54 in both layouts. Without an alpha mask masks[3] stays 0, and
    // channel() then gives 255, an opaque pixel.
    const size_t at = 14 + 40;
    if (b.size() < at + 12) {
      error = "the BMP file ends inside its bit fields";
      return false;
    }
    for (int i = 0; i < 3; ++i) masks[i] = le(b, at + size_t(i) * 4, 4);
    if (header >= 56) masks[3] = le(b, at + 12, 4);
  } else if (compression != 0) {
    error = "a compressed BMP (compression " + std::to_string(compression) + ")";
    return false;
  }

  std::vector<std::uint8_t> palette;  // blue, green, red
  if (bits <= 8) {
    // A count of 0 stands for the full palette, 16 entries at 4 bits. A smaller count is allowed,
    // which is why the pixel loop checks its index.
    const std::uint32_t count = colours != 0 ? colours : (1u << bits);
    const size_t entry = header == 12 ? 3 : 4;
    const size_t at = 14 + size_t(header);
    if (count > 256u || b.size() < at + count * entry) {
      error = "the BMP file's palette is cut short";
      return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
      for (size_t k = 0; k < 3; ++k)
        palette.push_back(static_cast<std::uint8_t>(b[at + i * entry + k]));
  }

  // Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits: (120 + 31) /
  // 32 * 4 = 16 bytes, 15 of them pixels.
  const size_t rowBytes = ((size_t(width) * bits + 31) / 32) * 4;
  // pixelsAt is compared first so that the unsigned subtraction cannot wrap.
  if (pixelsAt > b.size() || b.size() - pixelsAt < rowBytes * size_t(height)) {
    error = "the BMP file's pixels are cut short";
    return false;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
  for (long long y = 0; y < height; ++y) {
    // In a bottom-up file y = 0 reads the last stored row.
    const size_t row = pixelsAt + rowBytes * size_t(topDown ? y : height - 1 - y);
    for (long long x = 0; x < width; ++x) {
      std::uint8_t* px = &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (bits <= 8) {
        const size_t bit = size_t(x) * bits;
        const unsigned byte = static_cast<std::uint8_t>(b[row + bit / 8]);
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte 1,
        // shift 8 - 4 - 4 = 0, the low half.
        const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index * 3 + 2 >= palette.size()) {
          error = "a BMP pixel names colour " + std::to_string(index) + " of a palette of " +
                  std::to_string(palette.size() / 3);
          return false;
        }
        px[0] = palette[index * 3 + 2];
        px[1] = palette[index * 3 + 1];
        px[2] = palette[index * 3];
        px[3] = 255;
      } else if (bits == 24) {
        const size_t at = row + size_t(x) * 3;
        px[0] = static_cast<std::uint8_t>(b[at + 2]);
        px[1] = static_cast<std::uint8_t>(b[at + 1]);
        px[2] = static_cast<std::uint8_t>(b[at]);
        px[3] = 255;
      } else {
        const std::uint32_t pixel = le(b, row + size_t(x) * 4, 4);
        px[0] = channel(pixel, masks[0], 0);
        px[1] = channel(pixel, masks[1], 0);
        px[2] = channel(pixel, masks[2], 0);
        px[3] = channel(pixel, masks[3], 255);
      }
    }
  }
  return true;
}

namespace {

// The C strings of an XPM file, in order, comments skipped.
bool xpmStrings(std::string_view text, std::vector<std::string>& out, std::string& error) {
  // Text outside strings and comments is passed over unchecked. A comment mark inside a string
  // stays part of it, since the string branch runs on to the closing quote.
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) {
        error = "a comment in the XPM file is not closed";
        return false;
      }
      i = end + 2;
    } else if (text[i] == '"') {
      std::string s;
      ++i;
      while (i < text.size() && text[i] != '"') {
        // The backslash is dropped and the next character taken as it is, so an escaped quote does
        // not end the string. A line break does, and is reported as an unclosed string.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        if (text[i] == '\n') break;
        s += text[i++];
      }
      if (i >= text.size() || text[i] != '"') {
        error = "a string in the XPM file is not closed";
        return false;
      }
      ++i;
      out.push_back(std::move(s));
    } else {
      ++i;
    }
  }
  return true;
}

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

// "#RGB", "#RRGGBB", "#RRRRGGGGBBBB", a colour name, or "None"; RGBA.
bool xpmColour(std::string name, std::uint8_t rgba[4], std::string& error) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name == "none" || name == "transparent") {
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    return true;
  }
  rgba[3] = 255;
  if (!name.empty() && name[0] == '#') {
    // The division rounds down, so the length is checked again: #12345 gives 5 / 3 = 1 digit a
    // channel, but 1 + 3 is not its 6 characters.
    const size_t digits = (name.size() - 1) / 3;
    if ((digits != 1 && digits != 2 && digits != 4) || name.size() != 1 + digits * 3) {
      error = "the colour \"" + name + "\" is not #RGB, #RRGGBB or #RRRRGGGGBBBB";
      return false;
    }
    for (size_t c = 0; c < 3; ++c) {
      unsigned value = 0;
      for (size_t k = 0; k < digits; ++k) {
        // Channel c starts at 1 + c * digits: in #ff8000 green is characters 3 and 4. The short
        // #f80 gives 15 * 17 = 255, 8 * 17 = 136 and 0.
        const std::optional<int> d = hexDigit(name[1 + c * digits + k]);
        if (!d) {
          error = "the colour \"" + name + "\" has a digit that is not hexadecimal";
          return false;
        }
        value = value * 16 + unsigned(*d);
      }
      // Scaled to 8 bits: one digit repeated, two as they are, four cut to the top two.
      rgba[c] = static_cast<std::uint8_t>(digits == 1   ? value * 17
                                          : digits == 2 ? value
                                                        : value >> 8);
    }
    return true;
  }
  static const std::map<std::string, std::uint32_t> named = {
      {"black", 0x000000},    {"white", 0xffffff},     {"red", 0xff0000},
      {"green", 0x00ff00},    {"blue", 0x0000ff},      {"yellow", 0xffff00},
      {"cyan", 0x00ffff},     {"magenta", 0xff00ff},   {"gray", 0xbebebe},
      {"grey", 0xbebebe},     {"orange", 0xffa500},    {"darkgray", 0xa9a9a9},
      {"darkgrey", 0xa9a9a9}, {"lightgray", 0xd3d3d3}, {"lightgrey", 0xd3d3d3},
  };
  // "Light Gray" is looked up as lightgray.
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  const auto it = named.find(name);
  if (it == named.end()) {
    error = "unknown colour name \"" + name + "\"";
    return false;
  }
  rgba[0] = static_cast<std::uint8_t>(it->second >> 16);
  rgba[1] = static_cast<std::uint8_t>(it->second >> 8);
  rgba[2] = static_cast<std::uint8_t>(it->second);
  return true;
}

// Splits at runs of white space; the j > i test keeps trailing space from adding an empty word.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

// Reads the file's strings by position: string 0 holds the four numbers, then come the colours,
// then the pixel rows. The colours fill a table keyed by their pixel characters, in which the rows
// are looked up. As in readBmp, out may be partly filled when the result is false.
bool readXpm(std::string_view text, Image& out, std::string& error) {
  if (text.find("XPM") == std::string_view::npos) {
    error = "not an XPM file";
    return false;
  }
  std::vector<std::string> strings;
  if (!xpmStrings(text, strings, error)) return false;
  if (strings.empty()) {
    error = "the XPM file has no values line";
    return false;
  }
  const std::vector<std::string> values = words(strings[0]);
  long long v[4] = {0, 0, 0, 0};
  bool numbers = values.size() >= 4;
  for (size_t i = 0; numbers && i < 4; ++i) {
    // At most six characters, all digits, so stoll can neither throw nor overflow and a minus sign
    // is refused. Words after the fourth are ignored.
    numbers = values[i].size() <= 6 &&
              values[i].find_first_not_of("0123456789") == std::string::npos;
    if (numbers) v[i] = std::stoll(values[i]);
  }
  if (!numbers) {
    error = "the XPM values line \"" + strings[0] + "\" is not WIDTH HEIGHT COLOURS CHARS";
    return false;
  }
  const long long width = v[0], height = v[1], colours = v[2], cpp = v[3];
  if (!sideOk(width) || !sideOk(height) || colours < 1 || cpp < 1 || cpp > 4) {
    error = "the XPM values line \"" + strings[0] + "\" is out of range";
    return false;
  }
  // Both loops below index strings by position and rely on this count. Extra strings at the end
  // are allowed.
  if (strings.size() < 1 + size_t(colours) + size_t(height)) {
    error = "the XPM file has " + std::to_string(strings.size() - 1) +
            " lines of colours and pixels, not " + std::to_string(colours + height);
    return false;
  }
  std::map<std::string, std::array<std::uint8_t, 4>> table;
  for (long long i = 0; i < colours; ++i) {
    const std::string& line = strings[1 + size_t(i)];
    if (line.size() < size_t(cpp)) {
      error = "the XPM colour line \"" + line + "\" is too short";
      return false;
    }
    // The pixel characters are cut off by position before splitting, because a space may be one of
    // them.
    const std::vector<std::string> parts = words(line.substr(size_t(cpp)));
    // Keys and values: c (colour), g, g4, m (grey and mono), s (a symbolic name).
    // The colour one is taken, else grey, else mono.
    std::map<std::string, std::string> keyed;
    std::string key;
    for (const std::string& w : parts) {
      // A key word counts as a key the first time it comes; the words up to the next key are
      // joined again. ". c light gray m white" gives c = "light gray" and m = "white".
      if ((w == "c" || w == "g" || w == "g4" || w == "m" || w == "s") && keyed.count(w) == 0) {
        key = w;
        keyed[key];
      } else if (!key.empty()) {
        std::string& value = keyed[key];
        value += value.empty() ? w : " " + w;
      }
    }
    std::string colour;
    for (const char* k : {"c", "g", "g4", "m"})
      if (keyed.count(k) && !keyed[k].empty()) {
        colour = keyed[k];
        break;
      }
    if (colour.empty()) {
      error = "the XPM colour line \"" + line + "\" gives no colour";
      return false;
    }
    std::array<std::uint8_t, 4> rgba{};
    if (!xpmColour(colour, rgba.data(), error)) return false;
    table[line.substr(0, size_t(cpp))] = rgba;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
  for (long long y = 0; y < height; ++y) {
    const std::string& row = strings[1 + size_t(colours) + size_t(y)];
    // A longer row is accepted and its tail ignored. A shorter one must stop here, since substr
    // would cut a key short or throw.
    if (row.size() < size_t(width * cpp)) {
      error = "XPM pixel row " + std::to_string(y + 1) + " has " +
              std::to_string(row.size() / size_t(cpp)) + " pixels, not " + std::to_string(width);
      return false;
    }
    for (long long x = 0; x < width; ++x) {
      const auto it = table.find(row.substr(size_t(x * cpp), size_t(cpp)));
      if (it == table.end()) {
        error = "XPM pixel row " + std::to_string(y + 1) + " uses \"" +
                row.substr(size_t(x * cpp), size_t(cpp)) + "\", which is not a colour of the file";
        return false;
      }
      std::copy(it->second.begin(), it->second.end(),
                &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    }
  }
  return true;
}

namespace {

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// The length counts the data alone, while the CRC covers type and data, which is why the two are
// joined first. type must have four characters.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                              static_cast<uInt>(typed.size()))));
}

}  // namespace

// Needs width * height * 4 bytes in rgba, as the rows are copied by pointer without a check. A 2
// by 2 image has a stride of 8 and makes (8 + 1) * 2 = 18 raw bytes.
std::string encodePng(const Image& image) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put32(header, static_cast<std::uint32_t>(image.width));
  put32(header, static_cast<std::uint32_t>(image.height));
  header +=
      std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(out, "IHDR", header);
  // Each row: filter type 0 (none), then its pixels.
  std::string raw;
  const size_t stride = size_t(image.width) * 4;
  raw.reserve((stride + 1) * size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(image.rgba.data()) + size_t(y) * stride, stride);
  }
  // compressBound gives the longest result possible for this input. size goes in as the room there
  // is and comes back as the length used, to which the string is then cut.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", "");
  return out;
}

// The first chunk's type stands at 12 and its sizes at 16 and 20, hence the 24 bytes. On false
// width and height are left untouched.
bool pngSize(std::string_view b, int& width, int& height) {
  if (b.size() < 24 || b.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) ||
      b.substr(12, 4) != "IHDR")
    return false;
  const std::uint32_t w = be(b, 16), h = be(b, 20);
  if (!sideOk(w) || !sideOk(h)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Writes three bytes as four 6-bit digits; missing bytes count as zero and their digits show as =.
// The single byte M (0x4d) gives digits 19 and 16, so TQ==.
std::string base64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

}  // namespace halodeck::viewer
