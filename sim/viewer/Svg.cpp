#include "viewer/Svg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

namespace halodeck::viewer {

namespace {

// Heights of the rows that controls take in a window's column, in pixels, when the
// control has no height of its own.
constexpr int kButtonRow = 18;
constexpr int kCheckBoxRow = 14;
constexpr int kOtherRow = 14;
constexpr int kBadge = 11;  // marker pictures: small square badges
constexpr int kPad = 2;

// Text for XML content and attribute values.
std::string escaped(std::string_view text) {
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
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out += ' ';
        else
          out += c;
    }
  }
  return out;
}

std::string attr(const char* name, std::string_view value) {
  return std::string(" ") + name + "=\"" + escaped(value) + "\"";
}

std::string attr(const char* name, int value) {
  return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// "icons/OVK_main_2.png" -> "OVK_main_2": what stands in for an image we cannot show.
std::string imageStem(const std::string& image) {
  size_t start = image.find_last_of("/\\");
  start = start == std::string::npos ? 0 : start + 1;
  size_t dot = image.rfind('.');
  if (dot == std::string::npos || dot < start) dot = image.size();
  return image.substr(start, dot - start);
}

bool contains(std::string text, std::string_view part) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text.find(part) != std::string::npos;
}

// The glyph of a marker picture's badge: "+" for an option box, ">" for a sub-menu
// arrow, otherwise the first letter or digit of the image's name.
std::string badgeGlyph(const std::string& image) {
  const std::string stem = imageStem(image);
  if (contains(stem, "option")) return "+";
  if (contains(stem, "sub")) return ">";
  std::string_view rest = stem;
  if (contains(stem.substr(0, 4), "ovk_")) rest.remove_prefix(4);
  for (char c : rest)
    if (std::isalnum(static_cast<unsigned char>(c)))
      return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return "?";
}

// A font size at which `text` fits in `width` pixels (sans-serif glyphs average a
// little over half the size), between `smallest` and `largest`.
double fittingSize(const std::string& text, int width, double largest, double smallest) {
  if (text.empty() || width <= 0) return largest;
  const double fit = width / (0.56 * static_cast<double>(text.size()));
  return std::max(smallest, std::min(largest, fit));
}

std::string textAt(double x, double y, double size, const std::string& text, const char* fill,
                    const char* anchor = "middle", const char* weight = "normal") {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + number(size) +
         "\" fill=\"" + fill + "\" text-anchor=\"" + anchor + "\" font-weight=\"" + weight +
         "\">" + escaped(text) + "</text>";
}

bool isLayout(const mel::Control& c) {
  return c.type.size() >= 6 && c.type.compare(c.type.size() - 6, 6, "Layout") == 0;
}

// A control shows when it and every layout holding it are visible.
bool showing(const mel::UiModel& ui, const mel::Control& control) {
  const mel::Control* c = &control;
  for (int depth = 0; c && depth < 1000; ++depth) {
    if (!c->visible) return false;
    c = ui.findControl(c->parent);
  }
  return true;
}

std::string controlOpen(const mel::Control& c, int x, int y) {
  std::string g = "<g class=\"control\"" + attr("data-control", c.name) + attr("data-type", c.type);
  if (!c.label.empty()) g += attr("data-label", c.label);
  if (!c.overlayLabel.empty()) g += attr("data-overlay-label", c.overlayLabel);
  if (!c.image.empty()) g += attr("data-image", c.image);
  if (!c.command.empty()) g += attr("data-command", c.command);
  if (c.type == "symbolCheckBox" || c.type == "checkBox") g += attr("data-value", c.value);
  g += " transform=\"translate(" + std::to_string(x) + "," + std::to_string(y) + ")\">";
  std::string tip = c.name;
  if (!c.annotation.empty()) tip += ": " + c.annotation;
  return g + "<title>" + escaped(tip) + "</title>";
}

// An icon button: its label, and the name of its image under it; an overlay label,
// when set, stands large over the image as the host paints it.
std::string iconButton(const mel::Control& c, int width) {
  const int height = c.height > 0 ? c.height : kButtonRow;
  std::string out = "<rect width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) +
                    "\" rx=\"3\" fill=\"#e4ebf5\" stroke=\"#8a9bb0\" stroke-width=\"0.6\"/>";
  const double mid = width / 2.0;
  if (!c.overlayLabel.empty()) {
    const double size = fittingSize(c.overlayLabel, width - 2, 11, 6);
    out += textAt(mid, height / 2.0 + size * 0.36, size, c.overlayLabel, "#1d2430", "middle",
                  "bold");
    return out;
  }
  const std::string stem = imageStem(c.image);
  const bool both = !c.label.empty() && !stem.empty();
  if (!c.label.empty()) {
    const double size = fittingSize(c.label, width - 2, 8, 4.5);
    out += textAt(mid, both ? 8.0 : height / 2.0 + size * 0.36, size, c.label, "#1d2430");
  }
  if (!stem.empty()) {
    const double size = fittingSize(stem, width - 2, 6, 3.5);
    out += textAt(mid, both ? 15.0 : height / 2.0 + size * 0.36, size, stem, "#5d6b7d");
  }
  return out;
}

// A check box: its box, ticked when its value is set, and its image's name.
std::string checkBox(const mel::Control& c, int width) {
  const bool on = c.value != 0;
  std::string out = "<rect x=\"1\" y=\"2\" width=\"10\" height=\"10\" rx=\"2\" fill=\"" +
                    std::string(on ? "#2f6fd6" : "#ffffff") +
                    "\" stroke=\"#2f4f7f\" stroke-width=\"0.8\"/>";
  if (on) out += "<path d=\"M3 7 L5.5 9.5 L9.5 4\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1.6\"/>";
  std::string text = imageStem(c.image);
  if (contains(text.substr(0, 4), "ovk_")) text = text.substr(4);
  if (text.empty()) text = c.label;
  if (!text.empty())
    out += textAt(13, 10, fittingSize(text, width - 14, 7, 4), text, "#1d2430", "start");
  return out;
}

std::string badge(const mel::Control& c) {
  return "<rect width=\"" + std::to_string(kBadge) + "\" height=\"" + std::to_string(kBadge) +
         "\" rx=\"2\" fill=\"#38424f\"/>" +
         textAt(kBadge / 2.0, 8.3, 8, badgeGlyph(c.image), "#ffffff", "middle", "bold");
}

std::string otherControl(const mel::Control& c, int width) {
  const std::string text = c.label.empty() ? c.type : c.type + " " + c.label;
  return "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(kOtherRow) +
         "\" fill=\"#eeeeee\" stroke=\"#999999\" stroke-width=\"0.5\"/>" +
         textAt(width / 2.0, 10, fittingSize(text, width - 2, 7, 4), text, "#333333");
}

int rowHeight(const mel::Control& c) {
  if (c.type == "iconTextButton") return c.height > 0 ? c.height : kButtonRow;
  if (c.type == "symbolCheckBox" || c.type == "checkBox") return kCheckBoxRow;
  return kOtherRow;
}

// The visible controls of a window: a column from the top for buttons, check boxes
// and the rest; marker pictures as badges in a row at the bottom-right corner.
// Controls of an outlined window stand in a column just right of its frame.
std::string windowControls(const mel::UiModel& ui, const mel::Window& w, const WindowStyle& style) {
  std::string out;
  std::vector<const mel::Control*> pictures;
  const int columnX = style.outlined ? w.width + kPad : kPad;
  const int columnWidth = std::max(8, (style.outlined ? 40 : w.width) - 2 * kPad);
  int y = style.outlined ? 0 : kPad;
  for (const mel::Control* c : ui.controlsIn(w.name)) {
    if (isLayout(*c) || !showing(ui, *c)) continue;
    if (c->type == "picture") {
      if (!style.outlined) pictures.push_back(c);
      continue;
    }
    out += controlOpen(*c, columnX, y);
    if (c->type == "iconTextButton")
      out += iconButton(*c, columnWidth);
    else if (c->type == "symbolCheckBox" || c->type == "checkBox")
      out += checkBox(*c, columnWidth);
    else
      out += otherControl(*c, columnWidth);
    out += "</g>";
    y += rowHeight(*c) + 1;
  }
  int x = w.width - kPad - kBadge;
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
    out += controlOpen(**it, x, w.height - kPad - kBadge) + badge(**it) + "</g>";
    x -= kBadge + 2;
  }
  return out;
}

std::string window(const mel::UiModel& ui, const mel::Window& w, const WindowStyle& style) {
  std::string out = "<g class=\"window\"" + attr("data-window", w.name) + attr("data-top", w.top) +
                    attr("data-left", w.left) + attr("data-width", w.width) +
                    attr("data-height", w.height) + " transform=\"translate(" +
                    std::to_string(w.left) + "," + std::to_string(w.top) + ")\">";
  out += "<title>" + escaped(w.name) + "</title>";
  const double inset = style.strokeWidth / 2.0;
  out += "<rect x=\"" + number(inset) + "\" y=\"" + number(inset) + "\" width=\"" +
         number(std::max(0.0, w.width - style.strokeWidth)) + "\" height=\"" +
         number(std::max(0.0, w.height - style.strokeWidth)) + "\" fill=\"" +
         escaped(style.outlined ? std::string("none") : style.fill) + "\" stroke=\"" +
         escaped(style.stroke) + "\" stroke-width=\"" + number(style.strokeWidth) + "\"/>";
  out += windowControls(ui, w, style);
  return out + "</g>";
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

bool isOnScreen(const mel::Window& w, const SvgOptions& options) {
  if (!w.shown || w.width <= 0 || w.height <= 0) return false;
  const long long right = static_cast<long long>(w.left) + w.width;
  const long long bottom = static_cast<long long>(w.top) + w.height;
  return right > 0 && bottom > 0 && w.left < options.width && w.top < options.height;
}

std::string renderSvg(const mel::UiModel& ui, const SvgOptions& options) {
  const std::string W = std::to_string(options.width);
  const std::string H = std::to_string(options.height);
  const Region shown = options.region.value_or(Region{0, 0, options.width, options.height});
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(shown.width) + "\" height=\"" + std::to_string(shown.height) +
                    "\" viewBox=\"" + std::to_string(shown.left) + " " + std::to_string(shown.top) +
                    " " + std::to_string(shown.width) + " " + std::to_string(shown.height) +
                    "\" font-family=\"DejaVu Sans, Arial, sans-serif\">";
  // The viewport's backdrop: a dark field with a grid every 50 pixels.
  out += "<defs><pattern id=\"grid\" width=\"50\" height=\"50\" patternUnits=\"userSpaceOnUse\">"
         "<path d=\"M50 0 L0 0 L0 50\" fill=\"none\" stroke=\"#3d4656\" stroke-width=\"1\"/>"
         "</pattern></defs>";
  out += "<rect class=\"screen\" width=\"" + W + "\" height=\"" + H + "\" fill=\"#2b313c\"/>";
  out += "<rect width=\"" + W + "\" height=\"" + H + "\" fill=\"url(#grid)\"/>";

  // Plain windows in name order, then the outlined ones over them.
  static const WindowStyle plain;
  std::vector<std::pair<const mel::Window*, const WindowStyle*>> over;
  for (const auto& [name, w] : ui.windows) {
    if (!isOnScreen(w, options)) continue;
    auto style = options.styles.find(name);
    const WindowStyle& s = style == options.styles.end() ? plain : style->second;
    if (s.outlined)
      over.emplace_back(&w, &s);
    else
      out += window(ui, w, s);
  }
  for (const auto& [w, s] : over) out += window(ui, *w, *s);

  if (options.cursor) {
    const auto [x, y] = *options.cursor;
    out += "<g class=\"cursor\"" + attr("data-x", x) + attr("data-y", y) +
           " transform=\"translate(" + std::to_string(x) + "," + std::to_string(y) +
           ")\" stroke=\"#ff4d4d\" stroke-width=\"1.5\" fill=\"none\">"
           "<path d=\"M-9 0 L-3 0 M3 0 L9 0 M0 -9 L0 -3 M0 3 L0 9\"/><circle r=\"1.5\"/></g>";
  }
  return out + "</svg>\n";
}

}  // namespace halodeck::viewer
