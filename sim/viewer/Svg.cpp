/*
 * Turns the UI model into an SVG picture of the screen. renderPicture sorts the windows on screen
 * into layers and draws them through window, which has windowControls lay out and draw the
 * contents and framed put the border and data attributes around them. The layout asks naturalSize
 * for the controls whose size comes from an image or a label, and the drawing functions use the
 * same image lookup, so that sizes and pictures agree. A control is drawn from its own corner,
 * inside a group that controlOpen opens and windowControls closes. SvgPicture keeps the parts
 * apart until whole joins them.
 */
#include "viewer/Svg.h"

#include "viewer/ImageLibrary.h"
#include "viewer/Layout.h"
#include "viewer/WindowDrawings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace halodeck::viewer {

namespace {

// Sizes of the host's controls, in pixels.
constexpr int kIconSize = 32;    // an icon whose image is missing
constexpr int kTextHeight = 18;  // a line of a button's text
constexpr int kCheckHeight = 16;
constexpr double kFontSize = 11;    // the host's small bold-free UI font
// No font is measured here: widths are estimated from this average, and fittingSize uses its ratio
// to kFontSize, about 0.56 of the size for each character, so the two must change together.
constexpr double kCharWidth = 6.2;  // its glyphs' average advance

// Text for XML content and attribute values.
std::string escaped(std::string_view text) {
  // Most text (names, labels, numbers) needs nothing: taken as it is.
  const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
    // This must name the same characters as the switch below: one left out here would reach the
    // picture unescaped whenever a text held no other.
    return c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' ||
           (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r');
  });
  if (plain) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // XML 1.0 allows no control characters but tab, newline and return.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') out += ' ';
        else out += c;
    }
  }
  return out;
}

// Starts with a space, so that attributes can be strung straight after a tag's name. The value is
// given raw and escaped here; the name goes in as it is, so it must be a valid XML name.
std::string attr(const char* name, std::string_view value) {
  return std::string(" ") + name + "=\"" + escaped(value) + "\"";
}

std::string attr(const char* name, int value) {
  return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

// One decimal, as "%.1f" writes it (to_chars is exact as printf is, and many times
// quicker: a picture writes hundreds of numbers).
std::string number(double value) {
  char buffer[32];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  if (written.ec != std::errc()) {
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
  }
  return std::string(buffer, written.ptr);
}

// A font size at which `text` fits in `width` pixels, between `smallest` and
// `largest`.
double fittingSize(const std::string& text, int width, double largest, double smallest) {
  if (text.empty() || width <= 0) return largest;
  // 20 characters in 100 pixels: 100 / (0.5636 * 20) gives 8.9, which stands between 6 and 11. 60
  // characters would give 3.0 and get the smallest size, 6, so a long text can still run over its
  // width. size() counts bytes, so a letter outside ASCII weighs more than one in UTF-8.
  const double fit = width / ((kCharWidth / kFontSize) * static_cast<double>(text.size()));
  return std::max(smallest, std::min(largest, fit));
}

// The added 6.5 is 6 pixels of spare room and a half that makes the cast round: 10 characters give
// 62 + 6.5, cut to 68. An empty text takes no room at all, which naturalSize uses to leave out the
// gap beside an image.
int textWidth(const std::string& text) {
  return text.empty() ? 0 : static_cast<int>(kCharWidth * static_cast<double>(text.size()) + 6.5);
}

// y is the baseline, not the top of the letters, and anchor says which part of the text stands at
// x: "start", "middle" or "end". The text is given raw, as it is escaped here.
std::string textAt(double x, double y, double size, const std::string& text, const char* fill,
                   const char* anchor = "middle", const char* weight = "normal") {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + number(size) +
         "\" fill=\"" + fill + "\" text-anchor=\"" + anchor + "\" font-weight=\"" + weight + "\">" +
         escaped(text) + "</text>";
}

bool isLayout(const mel::Control& c) {
  return c.type.size() >= 6 && c.type.compare(c.type.size() - 6, 6, "Layout") == 0;
}

bool isCheckBox(const mel::Control& c) {
  return c.type == "symbolCheckBox" || c.type == "checkBox";
}

std::string look(const mel::Control& c, const char* flag) {
  const auto it = c.looks.find(flag);
  return it == c.looks.end() ? std::string() : it->second.asString();
}

// The host's default for an icon-text button is text only.
std::string buttonStyle(const mel::Control& c) {
  const std::string style = look(c, "style");
  return style.empty() ? "textOnly" : style;
}

// The image a control shows: a symbol check box its on or off image when it has
// one for its state, any other its image.
const std::string& shownImage(const mel::Control& c) {
  if (c.type == "symbolCheckBox") {
    const std::string& state = c.value != 0 ? c.onImage : c.offImage;
    if (!state.empty()) return state;
  }
  return c.image;
}

// An image looked up: found, missing (drawn as a placeholder), or none named.
struct Picture {
  const FoundImage* found = nullptr;
  bool named = false;
  Size size;
};

// A named image that isn't found, or options without a library, give the placeholder's size, so
// the layout keeps room for it. The result points into what the library returned and must not be
// kept longer than that entry lives.
Picture pictureOf(const std::string& name, const SvgOptions& options) {
  Picture p;
  p.named = !name.empty();
  if (!p.named) return p;
  if (options.images) {
    const FoundImage& image = options.images->find(name);
    if (image.found) {
      p.found = &image;
      p.size = {image.width, image.height};
      return p;
    }
  }
  p.size = {kIconSize, kIconSize};
  return p;
}

// The image at its own size with its top-left corner at (x, y), or the host's
// placeholder for a missing image: a grey tile with a red cross.
std::string drawImage(const Picture& p, const std::string& name, double x, double y) {
  if (!p.named) return "";
  const std::string w = std::to_string(p.size.width);
  const std::string h = std::to_string(p.size.height);
  if (p.found)
    return "<image x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + w + "\" height=\"" +
           h + "\" href=\"" + p.found->dataUri + "\"/>";
  // A stroke is centred on its path, so the tile is drawn in by half a pixel to keep the 1-pixel
  // line inside: a 32-pixel tile at 0 has its border from 0.5 to 31.5.
  const double x1 = x + 0.5, y1 = y + 0.5;
  const double x2 = x + p.size.width - 0.5, y2 = y + p.size.height - 0.5;
  return "<g class=\"missing-image\"" + attr("data-missing-image", name) + "><rect x=\"" +
         number(x1) + "\" y=\"" + number(y1) + "\" width=\"" + number(x2 - x1) + "\" height=\"" +
         number(y2 - y1) +
         "\" fill=\"#d4d4d4\" stroke=\"#8a8a8a\" stroke-width=\"1\"/><path d=\"M" + number(x1 + 4) +
         " " + number(y1 + 4) + " L" + number(x2 - 4) + " " + number(y2 - 4) + " M" +
         number(x2 - 4) + " " + number(y1 + 4) + " L" + number(x1 + 4) + " " + number(y2 - 4) +
         "\" stroke=\"#c0392b\" stroke-width=\"1.5\"/></g>";
}

// The size a control drawn from an image, or an icon button, takes by itself as
// the host draws it; the UI model sizes the others.
std::optional<Size> naturalSize(const mel::Control& c, const SvgOptions& options) {
  const Picture image = pictureOf(shownImage(c), options);
  const int text = textWidth(c.label);
  if (c.type == "iconTextButton") {
    // A style not named below is sized as iconAndTextHorizontal: an image 32 by 32 with a
    // 10-character label takes 32 + 2 + 68 = 102 by 32 pixels, and without a label just the
    // image's size.
    const std::string style = buttonStyle(c);
    if (style == "iconOnly") return image.size;
    if (style == "textOnly") return Size{text, kTextHeight};
    if (style == "iconAndTextVertical")
      return Size{std::max(image.size.width, text), image.size.height + (text > 0 ? 14 : 0)};
    if (style == "iconAndTextCentered")
      return Size{std::max(image.size.width, text), std::max(image.size.height, kTextHeight)};
    // iconAndTextHorizontal
    return Size{image.size.width + (text > 0 ? 2 + text : 0),
                std::max(image.size.height, text > 0 ? kTextHeight : 0)};
  }
  if (c.type == "symbolCheckBox" && !image.named) return Size{kCheckHeight, kCheckHeight};
  if (c.type == "picture" || c.type == "symbolCheckBox") return image.size;
  return std::nullopt;
}

// Opens a control's group and leaves it open: the caller adds the drawing and the closing tag. The
// data attributes carry the control's state beside its picture; those for texts such as the label
// or the command are left out when empty.
std::string controlOpen(const mel::UiModel& ui, const mel::Control& c, const Rect& r) {
  std::string g = "<g class=\"control\"" + attr("data-control", c.name) + attr("data-type", c.type);
  if (!c.label.empty()) g += attr("data-label", c.label);
  if (!c.overlayLabel.empty()) g += attr("data-overlay-label", c.overlayLabel);
  if (!shownImage(c).empty()) g += attr("data-image", shownImage(c));
  if (c.type == "iconTextButton") g += attr("data-style", buttonStyle(c));
  if (!c.command.empty()) g += attr("data-command", c.command);
  if (isCheckBox(c)) g += attr("data-value", c.value);
  if (c.type == "textField" || c.type == "textFieldGrp") g += attr("data-value", c.text);
  if (c.type == "intField") g += attr("data-value", c.value);
  if (c.type == "optionMenu" || c.type == "optionMenuGrp") {
    std::string items;
    for (const mel::Control* k : ui.childrenOf(c.name))
      if (k->type == "menuItem") items += (items.empty() ? "" : "\n") + k->label;
    // One label a line; the line breaks as character references, which XML keeps.
    std::string value = escaped(items);
    // This has to follow the escaping, which would otherwise turn the ampersand of each reference
    // into &amp;. For the same reason the value doesn't go through attr, which would escape it
    // again. The search goes on from the same place, where an ampersand now stands, so it finds
    // the next break.
    for (size_t at = value.find('\n'); at != std::string::npos; at = value.find('\n', at))
      value.replace(at, 1, "&#10;");
    g += " data-items=\"" + value + "\"";
  }
  if (c.type == "floatField")
    g += attr("data-value", mel::Value::makeFloat(c.floatValue).asString());
  // From here on the control draws from (0, 0), so the drawing functions need just the size of its
  // rect, not its place.
  g += " transform=\"translate(" + std::to_string(r.x) + "," + std::to_string(r.y) + ")\">";
  std::string tip = c.name;
  if (!c.annotation.empty()) tip += ": " + c.annotation;
  return g + "<title>" + escaped(tip) + "</title>";
}

// An icon-text button in its style: the image alone, the label alone, or both side
// by side, stacked, or the label over the image. An overlay label stands over the
// image, as the host paints it.
std::string iconButton(const mel::Control& c, const Rect& r, const SvgOptions& options) {
  const Picture image = pictureOf(shownImage(c), options);
  const std::string style = buttonStyle(c);
  const bool icon = style != "textOnly";
  const bool text = style != "iconOnly" && !c.label.empty();
  const double size = fittingSize(c.label, r.width, kFontSize, 6);
  std::string out;
  double ix = 0, iy = 0;  // the image's corner
  if (style == "iconAndTextHorizontal") {
    iy = (r.height - image.size.height) / 2.0;
  } else {
    ix = (r.width - image.size.width) / 2.0;
    iy = style == "iconAndTextVertical" ? 0 : (r.height - image.size.height) / 2.0;
  }
  if (icon) out += drawImage(image, shownImage(c), ix, iy);
  if (text) {
    // 0.36 of the font size puts the baseline so far below the middle that the letters look
    // centred: in a button 18 high, size 11 gives 9 + 3.96 = 12.96.
    if (style == "textOnly" || style == "iconAndTextCentered")
      out += textAt(r.width / 2.0, r.height / 2.0 + size * 0.36, size, c.label, "#1d2430");
    else if (style == "iconAndTextVertical")
      out += textAt(r.width / 2.0, image.size.height + 11.0, size, c.label, "#1d2430");
    else
      out += textAt(image.size.width + 2.0, r.height / 2.0 + size * 0.36, size, c.label, "#1d2430",
                    "start");
  }
  if (!c.overlayLabel.empty()) {
    // The overlay is centred on the image when one is drawn, placeholder included, and otherwise
    // on the whole button. Its size is fitted to the same width, less a pixel on each side.
    const int w = icon && image.named ? image.size.width : r.width;
    const int h = icon && image.named ? image.size.height : r.height;
    const double at = icon && image.named ? ix : 0;
    const double top = icon && image.named ? iy : 0;
    const double s = fittingSize(c.overlayLabel, w - 2, 11, 6);
    out += textAt(at + w / 2.0, top + h / 2.0 + s * 0.36, s, c.overlayLabel, "#1d2430", "middle",
                  "bold");
  }
  return out;
}

// A symbol check box is its image; a set one is drawn pressed in, with a blue frame.
// A plain check box: its box, ticked when set, and its label.
std::string checkBox(const mel::Control& c, const Rect& r, const SvgOptions& options) {
  const bool on = c.value != 0;
  if (c.type == "symbolCheckBox") {
    std::string out = drawImage(pictureOf(shownImage(c), options), shownImage(c), 0, 0);
    // The frame's line is 1.5 wide, so it starts at 0.75 and is 1.5 smaller than the control,
    // which keeps its outer edge on the control's: 30 wide gives a rect from 0.75 to 29.25.
    if (on)
      out += "<rect class=\"set\" x=\"0.75\" y=\"0.75\" width=\"" + number(r.width - 1.5) +
             "\" height=\"" + number(r.height - 1.5) +
             "\" fill=\"#2f6fd6\" fill-opacity=\"0.25\" stroke=\"#2f6fd6\" stroke-width=\"1.5\"/>";
    return out;
  }
  // Centres the 10-pixel box: a height of 16 gives 3. A control lower than the box gets 0 instead
  // of a negative start. The tick and the label are placed from this.
  const double top = std::max(0, r.height - 10) / 2.0;
  std::string out =
      "<rect x=\"1\" y=\"" + number(top) + "\" width=\"10\" height=\"10\" rx=\"2\" fill=\"" +
      std::string(on ? "#2f6fd6" : "#ffffff") + "\" stroke=\"#2f4f7f\" stroke-width=\"0.8\"/>";
  if (on)
    out += "<path d=\"M3 " + number(top + 5) + " L5.5 " + number(top + 7.5) + " L9.5 " +
           number(top + 2) + "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1.6\"/>";
  if (!c.label.empty()) out += textAt(15, top + 9, kFontSize, c.label, "#1d2430", "start");
  return out;
}

// Stands in for a control type that has no drawing of its own: a grey box naming the type, with
// the label if there is one, so that its place still shows in the picture.
std::string otherControl(const mel::Control& c, const Rect& r) {
  const std::string text = c.label.empty() ? c.type : c.type + " " + c.label;
  return "<rect width=\"" + std::to_string(r.width) + "\" height=\"" + std::to_string(r.height) +
         "\" fill=\"#eeeeee\" stroke=\"#999999\" stroke-width=\"0.5\"/>" +
         textAt(r.width / 2.0, 11, fittingSize(text, r.width - 2, 9, 4), text, "#333333");
}

// Callers take borders and label columns off the width, which can go below zero in a small
// control; SVG allows no negative width or height, so those become 0.
std::string box(double x, double y, double width, double height, const char* fill,
                const char* stroke, double radius = 0) {
  return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" +
         number(std::max(0.0, width)) + "\" height=\"" + number(std::max(0.0, height)) +
         "\" rx=\"" + number(radius) + "\" fill=\"" + fill + "\" stroke=\"" + stroke +
         "\" stroke-width=\"1\"/>";
}

// Text standing in a box of the given height, by the control's -align.
std::string alignedText(const mel::Control& c, const std::string& text, double x, double width,
                        double height, const char* fallbackAlign) {
  std::string align = look(c, "align");
  if (align.empty()) align = fallbackAlign;
  // The size is fitted to 4 pixels less than the width, as a text at either side starts or ends 3
  // pixels in. An align other than center or right, known or not, is drawn at the left.
  const double size = fittingSize(text, static_cast<int>(width) - 4, kFontSize, 6);
  const double y = height / 2.0 + size * 0.36;
  if (align == "center") return textAt(x + width / 2.0, y, size, text, "#1d2430");
  if (align == "right") return textAt(x + width - 3, y, size, text, "#1d2430", "end");
  return textAt(x + 3, y, size, text, "#1d2430", "start");
}

std::string plainButton(const mel::Control& c, const Rect& r) {
  return box(0.5, 0.5, r.width - 1, r.height - 1, "#e4e7ec", "#7d8694", 3) +
         alignedText(c, c.label, 0, r.width, r.height, "center");
}

std::string separator(const mel::Control& c, const Rect& r) {
  const std::string style = look(c, "style");
  if (style == "none") return "";
  const bool across = c.looks.count("horizontal") == 0 || c.looks.at("horizontal").asInt() != 0;
  const double mid = across ? r.height / 2.0 : r.width / 2.0;
  auto line = [&](double at, const char* colour) {
    return across ? "<path d=\"M2 " + number(at) + " L" + number(r.width - 2) + " " + number(at) +
                        "\" stroke=\"" + colour + "\" stroke-width=\"1\"/>"
                  : "<path d=\"M" + number(at) + " 2 L" + number(at) + " " + number(r.height - 2) +
                        "\" stroke=\"" + colour + "\" stroke-width=\"1\"/>";
  };
  std::string out = line(std::floor(mid) + 0.5, "#8a919c");
  // A double line follows two pixels further in the same grey, leaving one free between. Any other
  // style but the single ones, unset included, gets a white line right beside the first, for an
  // engraved look.
  if (style == "double" || style == "doubleDash") out += line(std::floor(mid) + 2.5, "#8a919c");
  else if (style != "single" && style != "singleDash")
    out += line(std::floor(mid) + 1.5, "#ffffff");
  return out;
}

// What a field shows: a text field its text, a number field its number (a float
// field with its -precision, 3 places unless set).
std::string fieldText(const mel::Control& c) {
  if (c.type == "textField") return c.text;
  if (c.type == "intField") return std::to_string(c.value);
  int places = 3;
  if (auto it = c.looks.find("precision"); it != c.looks.end()) {
    // Held to 0 to 15 places before the cast, so that no script value can reach the format out of
    // range.
    places = static_cast<int>(std::clamp<long long>(it->second.asInt(), 0, 15));
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", places, c.floatValue);
  return buffer;
}

std::string field(const mel::Control& c, const Rect& r) {
  const char* align = c.type == "textField" ? "left" : "right";
  return box(0.5, 0.5, r.width - 1, r.height - 1, "#ffffff", "#7d8694", 1) +
         alignedText(c, fieldText(c), 0, r.width, r.height, align);
}

// A text field group: its label right-aligned in the first column, then its field.
std::string fieldGroup(const mel::Control& c, const Rect& r) {
  // A width set for column 1 goes before the label's own: a 10-character label takes 68 + 6 = 74
  // pixels, but 140 with the column set to 140. A column size of 0 or less counts as not set.
  int labelWidth = c.label.empty() ? 0 : textWidth(c.label) + 6;
  auto first = c.columns.find(1);
  if (first != c.columns.end() && first->second.size > 0) labelWidth = first->second.size;
  labelWidth = std::min(labelWidth, r.width);
  std::string out;
  if (labelWidth > 0) out += alignedText(c, c.label, 0, labelWidth - 4, r.height, "right");
  const double width = r.width - labelWidth - 1;
  const double size = fittingSize(c.text, static_cast<int>(width) - 4, kFontSize, 6);
  out += "<g class=\"field\">" +
         box(labelWidth + 0.5, 0.5, width, r.height - 1, "#ffffff", "#7d8694", 1) +
         textAt(labelWidth + 3.5, r.height / 2.0 + size * 0.36, size, c.text, "#1d2430", "start") +
         "</g>";
  return out;
}

// A text scroll list: its lines from the top, those selected lit; each line a <g>
// carrying data-line (from 1) and data-text.
std::string scrollList(const mel::Control& c, const Rect& r) {
  constexpr int kLine = 16;
  std::string out = box(0.5, 0.5, r.width - 1, r.height - 1, "#ffffff", "#7d8694", 1);
  // A height of 100 gives (100 - 4) / 16 = 6 lines; what doesn't fit is left out. The test against
  // 4 keeps a negative height from becoming a huge count in the cast.
  const size_t fits = r.height > 4 ? static_cast<size_t>((r.height - 4) / kLine) : 0;
  for (size_t k = 0; k < c.items.size() && k < fits; ++k) {
    const bool selected = std::find(c.selectedItems.begin(), c.selectedItems.end(),
                                    static_cast<int>(k) + 1) != c.selectedItems.end();
    const double y = 2 + static_cast<double>(k) * kLine;
    out += "<g class=\"line\"" + attr("data-line", static_cast<int>(k) + 1) +
           attr("data-text", c.items[k]) + (selected ? " data-selected=\"1\"" : "") + ">" +
           "<rect x=\"1\" y=\"" + number(y) + "\" width=\"" + number(std::max(0, r.width - 2)) +
           "\" height=\"" + std::to_string(kLine) + "\" fill=\"" +
           (selected ? "#2f6fd6" : "#ffffff") + "\"/>" +
           textAt(4, y + 12, fittingSize(c.items[k], r.width - 8, kFontSize, 6), c.items[k],
                  selected ? "#ffffff" : "#1d2430", "start") +
           "</g>";
  }
  return out;
}

// The items of an option menu, in order.
std::vector<const mel::Control*> menuItems(const mel::UiModel& ui, const mel::Control& menu) {
  std::vector<const mel::Control*> out;
  for (const mel::Control* c : ui.childrenOf(menu.name))
    if (c->type == "menuItem") out.push_back(c);
  return out;
}

// An option menu: its label, then a box showing the item chosen and an arrow.
std::string optionMenu(const mel::UiModel& ui, const mel::Control& c, const Rect& r) {
  const std::vector<const mel::Control*> items = menuItems(ui, c);
  // value counts from 1, so with 3 items a value of 3 shows the third; 0, a negative value or one
  // past the end, such as 4, shows the first.
  const size_t chosen = c.value >= 1 && static_cast<size_t>(c.value) <= items.size() ? c.value - 1
                                                                                     : 0;
  const std::string shown = items.empty() ? "" : items[chosen]->label;
  int labelWidth = c.label.empty() ? 0 : textWidth(c.label) + 4;
  if (c.type == "optionMenuGrp") {
    auto first = c.columns.find(1);
    if (first != c.columns.end() && first->second.size > 0) labelWidth = first->second.size;
  }
  labelWidth = std::min(labelWidth, r.width);
  std::string out;
  if (labelWidth > 0) out += alignedText(c, c.label, 0, labelWidth - 4, r.height, "right");
  const double x = labelWidth + 0.5;
  const double width = r.width - labelWidth - 1;
  out += box(x, 0.5, width, r.height - 1, "#e4e7ec", "#7d8694", 3);
  // Starting 4 in and fitted to 18 less than the box, a text that can be made to fit ends 14 or
  // more from the right edge, just short of the arrow, whose nearest corner is 13.5 from it.
  out += textAt(x + 4, r.height / 2.0 + 4,
                fittingSize(shown, static_cast<int>(width) - 18, kFontSize, 6), shown, "#1d2430",
                "start");
  const double ax = x + width - 10, ay = r.height / 2.0;
  out += "<path d=\"M" + number(ax - 3.5) + " " + number(ay - 2) + " L" + number(ax + 3.5) + " " +
         number(ay - 2) + " L" + number(ax) + " " + number(ay + 2.5) + " Z\" fill=\"#414956\"/>";
  return out;
}

// A frame layout: its border and its title bar with its label (and a triangle
// when it can collapse, pointing down while open).
std::string frame(const mel::Control& c, const Rect& r) {
  const bool titled = c.looks.count("labelVisible") == 0 || c.looks.at("labelVisible").asInt() != 0;
  const bool collapsable = c.looks.count("collapsable") && c.looks.at("collapsable").asInt() != 0;
  const bool collapsed = c.looks.count("collapse") && c.looks.at("collapse").asInt() != 0;
  // Collapsed, a frame with a title shrinks to its title bar, so the border is left out; without a
  // title the border stays, as nothing else would show the frame.
  std::string out =
      collapsed && titled ? "" : box(0.5, 0.5, r.width - 1, r.height - 1, "none", "#8a919c", 2);
  if (!titled) return out;
  out += box(0.5, 0.5, r.width - 1, 19, "#c9ced6", "#8a919c", 2);
  double x = 5;
  if (collapsable) {
    out += collapsed ? "<path d=\"M6 5 L11 10 L6 15 Z\" fill=\"#414956\"/>"
                     : "<path d=\"M4 7 L14 7 L9 13 Z\" fill=\"#414956\"/>";
    x = 18;
  }
  out += textAt(x, 14, fittingSize(c.label, r.width - static_cast<int>(x) - 4, kFontSize, 6),
                c.label, "#1d2430", "start", "bold");
  return out;
}

// A tab layout: a tab per child with its label, the one shown lit.
std::string tabs(const mel::UiModel& ui, const mel::Control& c, const Rect& r) {
  if (c.looks.count("tabsVisible") && c.looks.at("tabsVisible").asInt() == 0) return "";
  // Menus among the children are skipped, since counting them would shift the tabs against
  // selectedTab, which counts from 1.
  std::vector<const mel::Control*> kids;
  for (const mel::Control* k : ui.childrenOf(c.name))
    if (!mel::isMenuType(k->type)) kids.push_back(k);
  const size_t shown = c.selectedTab >= 1 && static_cast<size_t>(c.selectedTab) <= kids.size()
                           ? c.selectedTab - 1
                           : 0;
  std::string out = box(0.5, 21.5, r.width - 1, r.height - 22, "none", "#8a919c");
  double x = 0.5;
  for (size_t k = 0; k < kids.size(); ++k) {
    // A tab with no label set shows its child's name. With 10 characters it is 68 + 10 = 78 wide,
    // and the next tab starts right after it.
    auto label = c.tabLabels.find(kids[k]->name);
    const std::string text = label == c.tabLabels.end() ? kids[k]->name : label->second;
    const double width = textWidth(text) + 10;
    out += "<g class=\"tab\"" + attr("data-tab", kids[k]->name) + ">" +
           box(x, 1.5, width, 20, k == shown ? "#f7f7f4" : "#c9ced6", "#8a919c", 2) +
           textAt(x + width / 2, 15, kFontSize, text, "#1d2430", "middle",
                  k == shown ? "bold" : "normal") +
           "</g>";
    x += width;
  }
  return out;
}

// How a text stands in its cell: its own -align, else the -columnAlign of its
// column when a row layout holds it, else at the left.
std::string textAlign(const mel::UiModel& ui, const mel::Control& c) {
  if (!look(c, "align").empty()) return look(c, "align");
  const mel::Control* row = ui.findControl(c.parent);
  if (!row || row->type != "rowLayout") return "left";
  int column = 0;
  // Counts from 1 to the control's place among the row's children, as columns is keyed. Children
  // are compared by address, so c must be the model's own object, not a copy.
  for (const mel::Control* k : ui.childrenOf(row->name)) {
    ++column;
    if (k == &c) break;
  }
  auto line = row->columns.find(column);
  return line == row->columns.end() || line->second.align.empty() ? "left" : line->second.align;
}

// The menu bar of a window or menu-bar layout: its menus' labels side by side.
std::string menuBar(const mel::UiModel& ui, const std::string& holder, int width) {
  const int height = ui.menuBarHeight(holder);
  if (height <= 0) return "";
  std::string out = "<g class=\"menu-bar\"" + attr("data-menu-bar", holder) + ">" +
                    box(0, 0, width, height, "#e4e7ec", "none") + "<path d=\"M0 " +
                    number(height - 0.5) + " L" + std::to_string(width) + " " +
                    number(height - 0.5) + "\" stroke=\"#a4abb6\" stroke-width=\"1\"/>";
  double x = 4;
  for (const mel::Control* m : ui.childrenOf(holder)) {
    if (m->type != "menu" || !m->visible) continue;
    const std::string label = m->label.empty() ? m->name : m->label;
    out += "<g class=\"menu\"" + attr("data-menu", m->name) + attr("data-label", label) + ">" +
           textAt(x + 4, height / 2.0 + 4, kFontSize, label, "#1d2430", "start") + "</g>";
    // The label "File" has an estimated width of 31, so the menu after it starts 39 pixels further
    // on.
    x += textWidth(label) + 8;
  }
  return out + "</g>";
}

// The window's shown controls where their layouts place them, clipped to the window.
std::string windowControls(const mel::UiModel& ui, const mel::Window& w,
                           const SvgOptions& options) {
  // A nested svg element clips what lies outside its width and height, so a control placed past
  // the window's edge is cut there and doesn't spill over the screen.
  std::string out = "<svg width=\"" + std::to_string(w.width) + "\" height=\"" +
                    std::to_string(w.height) + "\" overflow=\"hidden\">";
  out += menuBar(ui, w.name, w.width);
  const std::vector<Placed> placed =
      placeControls(ui, w, [&options](const mel::Control& c) { return naturalSize(c, options); });
  for (const Placed& p : placed) {
    const mel::Control& c = *p.control;
    // Only these three layout types have something of their own to show; the others just place
    // their contents. A layout's group is closed at once, and its contents follow as groups beside
    // it, not inside it, so the rects must be counted from the window's corner and not from the
    // parent's.
    if (isLayout(c)) {
      if (c.type == "frameLayout") out += controlOpen(ui, c, p.rect) + frame(c, p.rect) + "</g>";
      else if (c.type == "tabLayout")
        out += controlOpen(ui, c, p.rect) + tabs(ui, c, p.rect) + "</g>";
      else if (c.type == "menuBarLayout")
        out += controlOpen(ui, c, p.rect) + menuBar(ui, c.name, p.rect.width) + "</g>";
      continue;
    }
    out += controlOpen(ui, c, p.rect);
    if (c.type == "iconTextButton") out += iconButton(c, p.rect, options);
    else if (c.type == "picture") out += drawImage(pictureOf(c.image, options), c.image, 0, 0);
    else if (isCheckBox(c)) out += checkBox(c, p.rect, options);
    else if (c.type == "button") out += plainButton(c, p.rect);
    else if (c.type == "text")
      out += alignedText(c, c.label, 0, p.rect.width, p.rect.height, textAlign(ui, c).c_str());
    else if (c.type == "separator") out += separator(c, p.rect);
    else if (c.type == "textField" || c.type == "intField" || c.type == "floatField")
      out += field(c, p.rect);
    else if (c.type == "optionMenu" || c.type == "optionMenuGrp") out += optionMenu(ui, c, p.rect);
    else if (c.type == "textFieldGrp") out += fieldGroup(c, p.rect);
    else if (c.type == "textScrollList") out += scrollList(c, p.rect);
    else out += otherControl(c, p.rect);
    out += "</g>";
  }
  return out + "</svg>";
}

// The window's group: its frame (drawn under its controls, or over them when
// outlined) and `controls`, the drawing of what it holds.
std::string framed(const mel::Window& w, const WindowStyle& style, const std::string& controls) {
  const char* kind = isRingWindow(w.name) ? "window" : "window above";
  // With a stroke of 3 the rect starts at 1.5 and is 3 smaller than the window, so the stroke's
  // outer edge falls on the window's own edge.
  const double inset = style.strokeWidth / 2.0;
  std::string frame = "<rect x=\"";
  frame += number(inset);
  frame += "\" y=\"";
  frame += number(inset);
  frame += "\" width=\"";
  frame += number(std::max(0.0, w.width - style.strokeWidth));
  frame += "\" height=\"";
  frame += number(std::max(0.0, w.height - style.strokeWidth));
  frame += "\" fill=\"";
  frame += escaped(style.outlined ? std::string("none") : style.fill);
  frame += "\" stroke=\"";
  frame += escaped(style.stroke);
  frame += "\" stroke-width=\"";
  frame += number(style.strokeWidth);
  frame += "\"/>";
  std::string out;
  out.reserve(controls.size() + frame.size() + 256 + 2 * w.name.size());
  out += "<g class=\"";
  out += kind;
  out += '"';
  out += attr("data-window", w.name);
  out += attr("data-top", w.top);
  out += attr("data-left", w.left);
  out += attr("data-width", w.width);
  out += attr("data-height", w.height);
  out += " transform=\"translate(";
  out += std::to_string(w.left);
  out += ',';
  out += std::to_string(w.top);
  out += ")\"><title>";
  out += escaped(w.name);
  out += "</title>";
  if (!style.outlined) out += frame;
  out += controls;
  if (style.outlined) out += frame;
  out += "</g>";
  return out;
}

// Without drawings the window is drawn afresh. With them, the two steps go in as functions, the
// second taking the first's result, so that controls already drawn can be framed again without a
// new layout; the image library's revision goes along because the controls' drawing depends on its
// images. The functions hold references, so they must not be kept past the rendering.
std::string window(const mel::UiModel& ui, const mel::Window& w, const WindowStyle& style,
                   const SvgOptions& options, WindowDrawings* drawings) {
  if (!drawings) return framed(w, style, windowControls(ui, w, options));
  return drawings->window(
      ui, w, style, options.images ? options.images->revision() : 0,
      [&] { return windowControls(ui, w, options); },
      [&](const std::string& controls) { return framed(w, style, controls); });
}

}  // namespace

std::map<std::string, WindowStyle> SvgOptions::defaultStyles() {
  WindowStyle frame;
  frame.stroke = "#ff8c1a";
  frame.strokeWidth = 3.0;
  frame.outlined = true;
  WindowStyle label;
  label.fill = "#fff3b0";
  label.stroke = "#a88a00";
  WindowStyle wheel;
  wheel.fill = "#dde8fb";
  wheel.stroke = "#2f5fb0";
  return {{"OVKActiveWindow", frame}, {"InfoTextWindow", label}, {"OVKEditWheelWindow", wheel}};
}

// OVK_ContainerWindow3 is a ring window; OVK_ContainerWindow8 and OVK_ContainerWindow12 are not,
// as just one digit from 0 to 7 may follow.
bool isRingWindow(std::string_view name) {
  static constexpr std::string_view kSlot = "OVK_ContainerWindow";
  if (name.size() == kSlot.size() + 1 && name.substr(0, kSlot.size()) == kSlot)
    return name.back() >= '0' && name.back() <= '7';
  return name == "OVKActiveWindow" || name == "InfoTextWindow" || name == "OVKEditWheelWindow";
}

// A window counts as soon as one pixel of it lies on the screen, whatever region is asked for.
// Touching the edge isn't enough: left -100 with a width of 100 ends at 0 and is off.
bool isOnScreen(const mel::Window& w, const SvgOptions& options) {
  if (!w.shown || w.width <= 0 || w.height <= 0) return false;
  // Summed as long long, since the position and size together may overflow an int.
  const long long right = static_cast<long long>(w.left) + w.width;
  const long long bottom = static_cast<long long>(w.top) + w.height;
  return right > 0 && bottom > 0 && w.left < options.width && w.top < options.height;
}

// The order is the stacking order: SVG paints later elements over earlier ones, so the cursor ends
// on top. open and close hold the two ends of the root element, so the result is a complete
// document only with both.
std::string SvgPicture::whole() const {
  std::string out = open;
  for (const auto& [name, g] : windows) out += g;
  return out + cursor + close;
}

SvgPicture renderPicture(const mel::UiModel& ui, const SvgOptions& options,
                         WindowDrawings* drawings) {
  SvgPicture picture;
  const std::string W = std::to_string(options.width);
  const std::string H = std::to_string(options.height);
  // A region changes the part shown, not the drawing: viewBox and size are set to the region, one
  // unit to a pixel, while everything below keeps its screen coordinates. With 400, 300, 200, 200
  // the picture is 200 by 200 and its corner shows the screen's point (400, 300).
  const Region shown = options.region.value_or(Region{0, 0, options.width, options.height});
  std::string& out = picture.open;
  out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(shown.width) +
        "\" height=\"" + std::to_string(shown.height) + "\" viewBox=\"" +
        std::to_string(shown.left) + " " + std::to_string(shown.top) + " " +
        std::to_string(shown.width) + " " + std::to_string(shown.height) +
        "\" font-family=\"DejaVu Sans, Arial, sans-serif\">";
  // The viewport's backdrop: a dark field with a grid every 50 pixels.
  out +=
      "<defs><pattern id=\"grid\" width=\"50\" height=\"50\" patternUnits=\"userSpaceOnUse\">"
      "<path d=\"M50 0 L0 0 L0 50\" fill=\"none\" stroke=\"#3d4656\" stroke-width=\"1\"/>"
      "</pattern></defs>";
  out += "<rect class=\"screen\" width=\"" + W + "\" height=\"" + H + "\" fill=\"#2b313c\"/>";
  out += "<rect width=\"" + W + "\" height=\"" + H + "\" fill=\"url(#grid)\"/>";

  // The ring's plain windows in name order, then its outlined ones over them, then
  // every other window (the script's own, such as an editor) over the ring.
  static const WindowStyle plain;
  // Held back as pointers, since these windows can be drawn only after the loop has passed every
  // window. They point into ui, options and the static style, which must stay unchanged during the
  // call.
  std::vector<std::pair<const mel::Window*, const WindowStyle*>> over;
  std::vector<std::pair<const mel::Window*, const WindowStyle*>> above;
  for (const auto& [name, w] : ui.windows) {
    if (!isOnScreen(w, options)) continue;
    auto style = options.styles.find(name);
    const WindowStyle& s = style == options.styles.end() ? plain : style->second;
    if (!isRingWindow(name)) {
      if (!options.ringOnly) above.emplace_back(&w, &s);
    } else if (s.outlined) over.emplace_back(&w, &s);
    else picture.windows.emplace_back(name, window(ui, w, s, options, drawings));
  }
  for (const auto& [w, s] : over)
    picture.windows.emplace_back(w->name, window(ui, *w, *s, options, drawings));
  for (const auto& [w, s] : above)
    picture.windows.emplace_back(w->name, window(ui, *w, *s, options, drawings));
  // This gets the whole model and not the list just drawn, because a window that is hidden or off
  // the screen is still in the model.
  if (drawings) drawings->forgetGone(ui);

  // Kept apart from the windows, so that a cursor that moves leaves their text as it was. The
  // cross has a gap of 3 around its centre, which the translation puts at the cursor's position.
  if (options.cursor) {
    const auto [x, y] = *options.cursor;
    picture.cursor =
        "<g class=\"cursor\"" + attr("data-x", x) + attr("data-y", y) + " transform=\"translate(" +
        std::to_string(x) + "," + std::to_string(y) +
        ")\" stroke=\"#ff4d4d\" stroke-width=\"1.5\" fill=\"none\">"
        "<path d=\"M-9 0 L-3 0 M3 0 L9 0 M0 -9 L0 -3 M0 3 L0 9\"/><circle r=\"1.5\"/></g>";
  }
  picture.close = "</svg>\n";
  return picture;
}

// Joins the parts at once, for callers that have no use for them apart.
std::string renderSvg(const mel::UiModel& ui, const SvgOptions& options) {
  return renderPicture(ui, options).whole();
}

}  // namespace halodeck::viewer
