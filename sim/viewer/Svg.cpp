#include "viewer/Svg.h"

#include "viewer/ImageLibrary.h"
#include "viewer/Layout.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

namespace halodeck::viewer {

namespace {

// Sizes of the host's controls, in pixels.
constexpr int kIconSize = 32;      // an icon whose image is missing
constexpr int kTextHeight = 18;    // a line of a button's text
constexpr int kCheckHeight = 16;
constexpr double kFontSize = 11;   // the host's small bold-free UI font
constexpr double kCharWidth = 6.2; // its glyphs' average advance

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

// A font size at which `text` fits in `width` pixels, between `smallest` and
// `largest`.
double fittingSize(const std::string& text, int width, double largest, double smallest) {
  if (text.empty() || width <= 0) return largest;
  const double fit = width / ((kCharWidth / kFontSize) * static_cast<double>(text.size()));
  return std::max(smallest, std::min(largest, fit));
}

int textWidth(const std::string& text) {
  return text.empty() ? 0 : static_cast<int>(kCharWidth * static_cast<double>(text.size()) + 6.5);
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

bool isCheckBox(const mel::Control& c) { return c.type == "symbolCheckBox" || c.type == "checkBox"; }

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
    return "<image x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + w +
           "\" height=\"" + h + "\" href=\"" + p.found->dataUri + "\"/>";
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

// The size a control takes by itself, as the host draws it.
Size naturalSize(const mel::Control& c, const SvgOptions& options) {
  const Picture image = pictureOf(shownImage(c), options);
  const int text = textWidth(c.label);
  if (c.type == "iconTextButton") {
    const std::string style = buttonStyle(c);
    if (style == "iconOnly") return image.size;
    if (style == "textOnly") return {text, kTextHeight};
    if (style == "iconAndTextVertical")
      return {std::max(image.size.width, text), image.size.height + (text > 0 ? 14 : 0)};
    if (style == "iconAndTextCentered")
      return {std::max(image.size.width, text), std::max(image.size.height, kTextHeight)};
    // iconAndTextHorizontal
    return {image.size.width + (text > 0 ? 2 + text : 0),
            std::max(image.size.height, text > 0 ? kTextHeight : 0)};
  }
  if (c.type == "symbolCheckBox" && !image.named) return {kCheckHeight, kCheckHeight};
  if (c.type == "picture" || c.type == "symbolCheckBox") return image.size;
  if (c.type == "checkBox") return {16 + text, kCheckHeight};
  return {std::max(40, textWidth(c.type + " " + c.label)), kCheckHeight};
}

std::string controlOpen(const mel::Control& c, const Rect& r) {
  std::string g = "<g class=\"control\"" + attr("data-control", c.name) + attr("data-type", c.type);
  if (!c.label.empty()) g += attr("data-label", c.label);
  if (!c.overlayLabel.empty()) g += attr("data-overlay-label", c.overlayLabel);
  if (!shownImage(c).empty()) g += attr("data-image", shownImage(c));
  if (c.type == "iconTextButton") g += attr("data-style", buttonStyle(c));
  if (!c.command.empty()) g += attr("data-command", c.command);
  if (isCheckBox(c)) g += attr("data-value", c.value);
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
    if (style == "textOnly" || style == "iconAndTextCentered")
      out += textAt(r.width / 2.0, r.height / 2.0 + size * 0.36, size, c.label, "#1d2430");
    else if (style == "iconAndTextVertical")
      out += textAt(r.width / 2.0, image.size.height + 11.0, size, c.label, "#1d2430");
    else
      out += textAt(image.size.width + 2.0, r.height / 2.0 + size * 0.36, size, c.label, "#1d2430",
                    "start");
  }
  if (!c.overlayLabel.empty()) {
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
    if (on)
      out += "<rect class=\"set\" x=\"0.75\" y=\"0.75\" width=\"" + number(r.width - 1.5) +
             "\" height=\"" + number(r.height - 1.5) +
             "\" fill=\"#2f6fd6\" fill-opacity=\"0.25\" stroke=\"#2f6fd6\" stroke-width=\"1.5\"/>";
    return out;
  }
  std::string out = "<rect x=\"1\" y=\"3\" width=\"10\" height=\"10\" rx=\"2\" fill=\"" +
                    std::string(on ? "#2f6fd6" : "#ffffff") +
                    "\" stroke=\"#2f4f7f\" stroke-width=\"0.8\"/>";
  if (on) out += "<path d=\"M3 8 L5.5 10.5 L9.5 5\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1.6\"/>";
  if (!c.label.empty()) out += textAt(15, 12, kFontSize, c.label, "#1d2430", "start");
  return out;
}

std::string otherControl(const mel::Control& c, const Rect& r) {
  const std::string text = c.label.empty() ? c.type : c.type + " " + c.label;
  return "<rect width=\"" + std::to_string(r.width) + "\" height=\"" + std::to_string(r.height) +
         "\" fill=\"#eeeeee\" stroke=\"#999999\" stroke-width=\"0.5\"/>" +
         textAt(r.width / 2.0, 11, fittingSize(text, r.width - 2, 9, 4), text, "#333333");
}

// The window's shown controls where their layouts place them, clipped to the window.
std::string windowControls(const mel::UiModel& ui, const mel::Window& w, const SvgOptions& options) {
  std::string out = "<svg width=\"" + std::to_string(w.width) + "\" height=\"" +
                    std::to_string(w.height) + "\" overflow=\"hidden\">";
  const std::vector<Placed> placed = placeControls(
      ui, w, [&options](const mel::Control& c) { return naturalSize(c, options); });
  for (const Placed& p : placed) {
    const mel::Control& c = *p.control;
    if (isLayout(c)) continue;
    out += controlOpen(c, p.rect);
    if (c.type == "iconTextButton")
      out += iconButton(c, p.rect, options);
    else if (c.type == "picture")
      out += drawImage(pictureOf(c.image, options), c.image, 0, 0);
    else if (isCheckBox(c))
      out += checkBox(c, p.rect, options);
    else
      out += otherControl(c, p.rect);
    out += "</g>";
  }
  return out + "</svg>";
}

std::string window(const mel::UiModel& ui, const mel::Window& w, const WindowStyle& style,
                   const SvgOptions& options) {
  std::string out = "<g class=\"window\"" + attr("data-window", w.name) + attr("data-top", w.top) +
                    attr("data-left", w.left) + attr("data-width", w.width) +
                    attr("data-height", w.height) + " transform=\"translate(" +
                    std::to_string(w.left) + "," + std::to_string(w.top) + ")\">";
  out += "<title>" + escaped(w.name) + "</title>";
  const double inset = style.strokeWidth / 2.0;
  const std::string frame =
      "<rect x=\"" + number(inset) + "\" y=\"" + number(inset) + "\" width=\"" +
      number(std::max(0.0, w.width - style.strokeWidth)) + "\" height=\"" +
      number(std::max(0.0, w.height - style.strokeWidth)) + "\" fill=\"" +
      escaped(style.outlined ? std::string("none") : style.fill) + "\" stroke=\"" +
      escaped(style.stroke) + "\" stroke-width=\"" + number(style.strokeWidth) + "\"/>";
  if (!style.outlined) out += frame;
  out += windowControls(ui, w, options);
  if (style.outlined) out += frame;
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

std::string SvgPicture::whole() const {
  std::string out = open;
  for (const auto& [name, g] : windows) out += g;
  return out + cursor + close;
}

SvgPicture renderPicture(const mel::UiModel& ui, const SvgOptions& options) {
  SvgPicture picture;
  const std::string W = std::to_string(options.width);
  const std::string H = std::to_string(options.height);
  const Region shown = options.region.value_or(Region{0, 0, options.width, options.height});
  std::string& out = picture.open;
  out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(shown.width) +
        "\" height=\"" + std::to_string(shown.height) + "\" viewBox=\"" +
        std::to_string(shown.left) + " " + std::to_string(shown.top) + " " +
        std::to_string(shown.width) + " " + std::to_string(shown.height) +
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
      picture.windows.emplace_back(name, window(ui, w, s, options));
  }
  for (const auto& [w, s] : over) picture.windows.emplace_back(w->name, window(ui, *w, *s, options));

  if (options.cursor) {
    const auto [x, y] = *options.cursor;
    picture.cursor = "<g class=\"cursor\"" + attr("data-x", x) + attr("data-y", y) +
                     " transform=\"translate(" + std::to_string(x) + "," + std::to_string(y) +
                     ")\" stroke=\"#ff4d4d\" stroke-width=\"1.5\" fill=\"none\">"
                     "<path d=\"M-9 0 L-3 0 M3 0 L9 0 M0 -9 L0 -3 M0 3 L0 9\"/><circle r=\"1.5\"/></g>";
  }
  picture.close = "</svg>\n";
  return picture;
}

std::string renderSvg(const mel::UiModel& ui, const SvgOptions& options) {
  return renderPicture(ui, options).whole();
}

}  // namespace halodeck::viewer
