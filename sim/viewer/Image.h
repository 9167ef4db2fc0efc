// Images as the host's controls show them: BMP and XPM files read into pixels, and
// pixels written as PNG for an SVG picture to embed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halodeck::viewer {

// Pixels row by row from the top, four bytes each: red, green, blue, alpha.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The largest width or height read; the host's icons are a few dozen pixels.
constexpr int kMaxImageSide = 4096;

// Windows bitmaps: 1, 4 and 8 bits with a palette, 24 bits, and 32 bits plain or
// with the usual bit fields; rows bottom-up or top-down. Not compressed ones. On
// failure `error` says what is wrong.
bool readBmp(std::string_view bytes, Image& out, std::string& error);

// X pixmaps (XPM 3, the C array form): any number of characters a pixel, colours
// given as #RGB, #RRGGBB or #RRRRGGGGBBBB, a few colour names, or None for
// transparent.
bool readXpm(std::string_view text, Image& out, std::string& error);

// A PNG file of the pixels (8-bit RGBA).
std::string encodePng(const Image& image);

// The width and height of a PNG file from its header; false when it is not one.
bool pngSize(std::string_view bytes, int& width, int& height);

std::string base64(std::string_view bytes);

}  // namespace halodeck::viewer
