// Reading BMP and XPM files, writing PNG, and finding images along the search path.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "TempDir.h"
#include "TextFiles.h"
#include "viewer/Image.h"
#include "viewer/ImageLibrary.h"

namespace {

using halodeck::test::readText;
using halodeck::test::TempDir;

namespace fs = std::filesystem;
using halodeck::viewer::base64;
using halodeck::viewer::encodePng;
using halodeck::viewer::Image;
using halodeck::viewer::ImageLibrary;
using halodeck::viewer::imageSearchPath;
using halodeck::viewer::pngSize;
using halodeck::viewer::readBmp;
using halodeck::viewer::readXpm;

// Follows an image from file bytes to the page: BMP or XPM text becomes RGBA pixels, the pixels
// become a PNG, and the library gives that as a base64 data URI for a name found along its
// folders. The readers return false and fill an error string, which the refusal tables compare
// word for word, so rewording a reader's message means changing it here too. The folder tests copy
// the fixture images into a temporary tree and query the library there.
const fs::path kImages = fs::path(HALODECK_TEST_IMAGES_DIR);

using Pixel = std::vector<int>;  // red, green, blue, alpha

// Regroups the flat bytes four at a time, top row first, widened to int so a failed comparison
// prints numbers. An empty image gives an empty list, and a trailing group of fewer than four
// bytes is dropped.
std::vector<Pixel> pixels(const Image& image) {
  std::vector<Pixel> out;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    out.push_back({image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]});
  return out;
}

TEST(ImageRead, BitmapsOfTwentyFourAndEightBitsAndBitFieldsGiveTheirPixelsFromTheTop) {
  struct Row {
    const char* file;
    int width, height;
    std::vector<Pixel> pixels;
  };
  const Row rows[] = {
      // Stored bottom row first, each row padded to four bytes.
      {"rgb24.bmp",
       3,
       2,
       {{255, 0, 0, 255},
        {0, 255, 0, 255},
        {0, 0, 255, 255},
        {255, 255, 255, 255},
        {0, 0, 0, 255},
        {10, 20, 30, 255}}},
      // Stored top row first (a negative height), colours from a palette of three.
      {"palette8.bmp",
       3,
       2,
       {{255, 128, 0, 255},
        {0, 0, 0, 255},
        {200, 200, 255, 255},
        {200, 200, 255, 255},
        {0, 0, 0, 255},
        {255, 128, 0, 255}}},
      // 32 bits with an alpha mask.
      {"argb32.bmp", 2, 1, {{255, 0, 0, 128}, {0, 0, 255, 255}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    Image image;
    std::string error;
    // An ASSERT leaves the whole test, so the files after the first unreadable one are not tried.
    ASSERT_TRUE(readBmp(readText(kImages / row.file), image, error)) << error;
    EXPECT_EQ(image.width, row.width);
    EXPECT_EQ(image.height, row.height);
    EXPECT_EQ(pixels(image), row.pixels);
  }
}

TEST(ImageRead, BrokenBitmapsAreRefusedWithTheReason) {
  // The broken files are one good file with single header bytes changed, so each refusal has one
  // cause.
  const std::string good = readText(kImages / "rgb24.bmp");
  std::string rle = good;
  rle[30] = 1;  // compression: 8-bit run lengths
  std::string wide = good;
  // The width is little-endian from byte 18: the low byte stays 3 and the second becomes 0x7f, so
  // 0x7f03 = 32515.
  wide[19] = 0x7f;  // a width of 32515 pixels
  std::string sixteen = good;
  // Byte 28 is the low byte of the bits per pixel, 24 in the good file.
  sixteen[28] = 16;
  struct Row {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // A row of 3 pixels is 9 bytes padded to 12, so cutting 5 bytes from the end takes 2 bytes of
  // colour as well as the 3 of padding. The 20 bytes of the last case stop inside the width field.
  const Row rows[] = {
      {"not a bitmap", "GIF89a", "not a BMP file"},
      {"cut short", good.substr(0, good.size() - 5), "the BMP file's pixels are cut short"},
      {"run lengths", rle, "a compressed BMP (compression 1)"},
      {"too wide", wide, "a BMP of 32515 by 2 pixels (at most 4096 a side)"},
      {"16 bits", sixteen, "a BMP of 16 bits a pixel (1, 4, 8, 24 and 32 are read)"},
      {"header only", good.substr(0, 20), "the BMP file ends inside its header"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Image image;
    std::string error;
    EXPECT_FALSE(readBmp(row.bytes, image, error));
    EXPECT_EQ(error, row.reason);
  }
}

TEST(ImageRead, PixmapsGiveTheirColoursAndNoneIsTransparent) {
  Image image;
  std::string error;
  ASSERT_TRUE(readXpm(readText(kImages / "marks.xpm"), image, error)) << error;
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 3);
  // Transparent is all zeros, not just alpha 0. Grey is 190 a channel, the X11 value of that name,
  // where CSS has 128.
  const Pixel red{255, 0, 0, 255}, clear{0, 0, 0, 0}, blue{0, 0, 255, 255},
      grey{190, 190, 190, 255};
  EXPECT_EQ(pixels(image), (std::vector<Pixel>{red, red, red, red,     //
                                               red, clear, blue, red,  //
                                               grey, grey, grey, grey}));
}

TEST(ImageRead, BrokenPixmapsAreRefusedWithTheReason) {
  // Opens the array, so a case adds only its strings and the closing brace.
  const std::string head = "/* XPM */\nstatic char *x[] = {\n";
  struct Row {
    const char* name;
    std::string text;
    const char* reason;
  };
  // The values line fixes what must follow: "2 2 1 1" asks for 1 colour and 2 pixel rows, 3 lines
  // in all, and the case gives 2. Pixel rows are counted from 1 in the messages.
  const Row rows[] = {
      {"no values", head + "};", "the XPM file has no values line"},
      {"values not numbers", head + "\"a b c d\"};",
       "the XPM values line \"a b c d\" is not WIDTH HEIGHT COLOURS CHARS"},
      {"lines missing", head + "\"2 2 1 1\", \". c #fff\", \"..\"};",
       "the XPM file has 2 lines of colours and pixels, not 3"},
      {"unknown pixel", head + "\"2 1 1 1\", \". c #fff\", \".x\"};",
       "XPM pixel row 1 uses \"x\", which is not a colour of the file"},
      {"short row", head + "\"3 1 1 1\", \". c #fff\", \"..\"};",
       "XPM pixel row 1 has 2 pixels, not 3"},
      {"bad colour", head + "\"1 1 1 1\", \". c #ffff\", \".\"};",
       "the colour \"#ffff\" is not #RGB, #RRGGBB or #RRRRGGGGBBBB"},
      {"unknown name", head + "\"1 1 1 1\", \". c chartreuse\", \".\"};",
       "unknown colour name \"chartreuse\""},
      {"open string", head + "\"1 1 1 1};", "a string in the XPM file is not closed"},
      {"not XPM", "P6 1 1 255", "not an XPM file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Image image;
    std::string error;
    EXPECT_FALSE(readXpm(row.text, image, error));
    EXPECT_EQ(error, row.reason);
  }
}

TEST(ImagePng, HoldsThePixelsAsRgbaRowsEachWithNoFilter) {
  Image image;
  std::string error;
  ASSERT_TRUE(readXpm(readText(kImages / "marks.xpm"), image, error)) << error;
  const std::string png = encodePng(image);
  int width = 0, height = 0;
  ASSERT_TRUE(pngSize(png, width, height));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
  // The chunks: IHDR (13 bytes), IDAT, IEND, each with its CRC.
  ASSERT_EQ(png.substr(8 + 4, 4), "IHDR");
  // Past the 8-byte signature, the chunk's length and type (8) and the width and height (8): bit
  // depth 8, colour type 6 (RGBA), then default compression, filter method and no interlace. The
  // explicit length 5 keeps the zero bytes in the string.
  EXPECT_EQ(png.substr(8 + 8 + 8, 5), std::string("\x08\x06\x00\x00\x00", 5));
  // IHDR takes 4 + 4 + 13 + 4 = 25 bytes, so the next chunk starts at 33.
  const size_t idat = 8 + 25;
  ASSERT_EQ(png.substr(idat + 4, 4), "IDAT");
  // Chunk lengths are big-endian. Going through uint8_t first keeps a byte above 0x7f from being
  // sign-extended.
  const size_t length = (size_t(uint8_t(png[idat])) << 24) |
                        (size_t(uint8_t(png[idat + 1])) << 16) |
                        (size_t(uint8_t(png[idat + 2])) << 8) | size_t(uint8_t(png[idat + 3]));
  // Three rows of one filter byte and 4 pixels of 4 bytes: 51 bytes. Longer data would make
  // uncompress fail, and shorter data shows in rawSize.
  std::string raw(3 * (1 + 4 * 4), '\0');
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                       reinterpret_cast<const Bytef*>(png.data() + idat + 8), length),
            Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  for (int y = 0; y < 3; ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    // Rows start at 0, 17 and 34 here but at 0, 16 and 32 in the image, which has no filter bytes.
    EXPECT_EQ(raw[size_t(y) * 17], '\0');
    EXPECT_EQ(raw.substr(size_t(y) * 17 + 1, 16),
              std::string(reinterpret_cast<const char*>(image.rgba.data()) + y * 16, 16));
  }
  // A chunk's CRC covers its type and data but not its length field, hence the start at idat + 4
  // and the length + 4 bytes.
  const size_t crcAt = idat + 8 + length;
  const uint32_t crc =
      uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + idat + 4), uInt(length + 4)));
  EXPECT_EQ(png.substr(crcAt, 4),
            std::string({char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)}));
  // The closing chunk is 12 bytes with no data, so its type is 8 bytes from the end.
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST(ImagePng, Base64HasThePadsOfTheLastGroup) {
  // One byte left over gives two pads, two give one, none gives none. The last case has bytes
  // above 0x7f, which must be taken as unsigned, and reaches the "/" digit.
  const std::pair<const char*, const char*> rows[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="},
  };
  for (const auto& [in, out] : rows) {
    SCOPED_TRACE(in);
    EXPECT_EQ(base64(in), out);
  }
}

TEST(ImageLibraryFind, TheFirstFolderOfThePathThatHasTheImageGivesIt) {
  TempDir root;
  fs::create_directories(root / "first");
  fs::create_directories(root / "second");
  fs::copy_file(kImages / "rgb24.bmp", root / "second" / "a.bmp");
  fs::copy_file(kImages / "palette8.bmp", root / "first" / "b.bmp");
  fs::copy_file(kImages / "rgb24.bmp", root / "second" / "b.bmp");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // library reads it. Its values ask for one colour and one pixel row, and it has neither.
  std::ofstream(root / "first" / "broken.xpm") << "/* XPM */ \"1 1 1 1\"";
  ImageLibrary library({(root / "first").string(), (root / "second").string()});

  const auto& a = library.find("a.bmp");
  EXPECT_TRUE(a.found) << a.reason;
  EXPECT_EQ(a.file, (root / "second" / "a.bmp").string());
  EXPECT_EQ(a.width, 3);
  // The text after the comma is the PNG signature in base64; rfind from position 0 tests for a
  // prefix.
  EXPECT_EQ(a.dataUri.rfind("data:image/png;base64,iVBORw0KGgo", 0), 0u) << a.dataUri;
  EXPECT_EQ(library.find("b.bmp").file, (root / "first" / "b.bmp").string());
  EXPECT_FALSE(library.find("broken.xpm").found);
  EXPECT_FALSE(library.find("none.xpm").found);

  // A file that is there but cannot be read is listed with its own path and the reader's reason,
  // while a name found nowhere lists the folders searched.
  const auto missing = library.missing();
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0].name, "broken.xpm");
  EXPECT_EQ(missing[0].reason, (root / "first" / "broken.xpm").string() +
                                   ": the XPM file has 0 lines of colours and pixels, not 2");
  EXPECT_EQ(missing[1].name, "none.xpm");
  EXPECT_EQ(missing[1].reason,
            "not found in " + (root / "first").string() + ", " + (root / "second").string());
}

TEST(ImageLibraryFind, FoldersAddedLaterFindWhatWasMissingAndKeepWhatWasFound) {
  TempDir root;
  fs::create_directories(root / "first");
  fs::create_directories(root / "later");
  fs::copy_file(kImages / "palette8.bmp", root / "first" / "b.bmp");
  fs::copy_file(kImages / "rgb24.bmp", root / "later" / "a.bmp");
  fs::copy_file(kImages / "rgb24.bmp", root / "later" / "b.bmp");
  ImageLibrary library({(root / "first").string()});
  // Asked for before its folder is known, so the failure must not stick once folders are added.
  EXPECT_FALSE(library.find("a.bmp").found);
  EXPECT_TRUE(library.find("b.bmp").found);

  // The first folder is given again and must not be listed twice.
  library.addFolders({(root / "first").string(), (root / "later").string()});
  EXPECT_EQ(library.folders(),
            (std::vector<std::string>{(root / "first").string(), (root / "later").string()}));
  EXPECT_EQ(library.find("a.bmp").file, (root / "later" / "a.bmp").string());
  EXPECT_EQ(library.find("b.bmp").file,
            (root / "first" / "b.bmp").string());  // the first still gives it
  // Finding a.bmp on the second try takes it off the missing list.
  EXPECT_TRUE(library.missing().empty());
}

TEST(ImageLibraryFind, TheSearchPathGoesFromWhatIsGivenToTheScriptsFolders) {
  TempDir root;
  for (const char* folder :
       {"given", "listed", "module/scripts", "module/icons", "module/scripts/icons"})
    fs::create_directories(root / folder);
  // The script itself is never created: only its path matters, for the folders around it.
  const std::string script = (root / "module" / "scripts" / "menus.mel").string();
  // Four entries: one with a trailing "/%B" to strip, one folder that does not exist, an empty
  // one, and one already given. Only the first adds to the path.
  const std::string list = (root / "listed").string() + "/%B:" + (root / "absent").string() +
                           "::" + (root / "given").string();
  const std::vector<std::string> path = imageSearchPath({(root / "given").string()}, list, script);
  EXPECT_EQ(path, (std::vector<std::string>{(root / "given").string(), (root / "listed").string(),
                                            (root / "module" / "scripts").string(),
                                            (root / "module" / "icons").string(),
                                            (root / "module" / "scripts" / "icons").string()}));
}

}  // namespace
