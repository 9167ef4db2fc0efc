// Gesture fuzzer, the driver: random menus, settings, host replies, cursor positions
// and event sequences driven through a HaloDeckContext in the model host.
//
// The fuzzer is four parts, one a file: FuzzWorld (how the input bytes are read,
// and the random world they make), CommandGrammar (the shape of every command the
// plug-in issues), ModelHost (the host, answering from the world and checking every
// command against the grammar and the world) and this driver, which reads one
// operation a byte and checks the context after every event.
//
// After each pointer event (also those that the start loop delivers) the slot under
// the pointer lies in 0 to 7, the flags hold their two values, and the slot table
// has an entry for every slot; after each release every ring window stands at top -50, left 0,
// the option-box button is hidden and optionArmed, editWheelMode and buttonDown are 0.
// UndefinedBehaviorSanitizer (float-cast-overflow included) reports any double-to-int
// conversion out of range.
#include <halodeck/HostBackend.h>
#include <maya/MEvent.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "FuzzWorld.h"
#include "ModelHost.h"
#include "context/HaloDeckContext.h"

namespace {

using gesturefuzz::delayValue;
using gesturefuzz::fault;
using gesturefuzz::Input;
using gesturefuzz::kRingWindowCount;
using gesturefuzz::kRingWindows;
using gesturefuzz::menuName;
using gesturefuzz::ModelHost;
using gesturefuzz::overSlot;
using gesturefuzz::position;
using gesturefuzz::readWorld;
using gesturefuzz::timeValue;
using gesturefuzz::World;
using halodeck::grammar::shown;
using halodeck::sim::Button;

enum class Event { Press, Drag, Hold, Release };

bool isFlag(double v) { return v == 0.0 || v == 1.0; }
bool isFlag(int v) { return v == 0 || v == 1; }

// The checks after every pointer event. `pressed`: a press has run, so the slot
// table exists.
void afterEvent(ModelHost& host, HaloDeckContext& ctx, Event event, MStatus status, bool& pressed) {
  auto fail = [&](const std::string& what) {
    static const char* const kNames[] = {"press", "drag", "hold", "release"};
    std::string context = std::string("after a ") + kNames[static_cast<int>(event)] +
                          "; the latest commands:";
    for (const std::string& c : host.recentCommands()) context += "\n    " + shown(c);
    fault(what, context);
  };
  if (status != MS::kSuccess) fail("a handler did not succeed");
  if (event == Event::Press) pressed = true;

  double distance = 0.0;
  int slot = -1;
  host.peek(true);
  ctx.measurePointer(distance, slot);
  host.peek(false);
  const std::pair<int, int> cursor = host.desktop.cursor();
  if (slot < 0 || slot >= kSlotCount)
    fail("the slot under the pointer is " + std::to_string(slot) + " at (" +
         std::to_string(cursor.first) + ", " + std::to_string(cursor.second) + "), centre (" +
         std::to_string(ctx.centerX) + ", " + std::to_string(ctx.centerY) + ")");
  if (!(distance >= 0.0)) fail("the distance is not a non-negative number");
  if (ctx.hoverSlot < -1 || ctx.hoverSlot >= kSlotCount)
    fail("hoverSlot is " + std::to_string(ctx.hoverSlot));
  if (ctx.lastPopupSlot < 0 || ctx.lastPopupSlot >= kSlotCount)
    fail("lastPopupSlot is " + std::to_string(ctx.lastPopupSlot));
  if (!isFlag(ctx.buttonDown) || !isFlag(ctx.dragArmed) || !isFlag(ctx.wheelShown) ||
      !isFlag(ctx.optionArmed) || !isFlag(ctx.editWheelMode))
    fail("a flag holds a value other than 0 and 1");
  const unsigned slots = static_cast<unsigned>(kSlotCount);
  if (pressed && (ctx.slotCommands.length() != slots || ctx.slotOptionCommands.length() != slots ||
                  ctx.slotHasOption.length() != slots))
    fail("the slot table does not have an entry for every slot");

  if (event != Event::Release) return;
  for (size_t i = 0; i < kRingWindowCount; ++i) {
    const char* const w = kRingWindows[i];
    const std::pair<int, int> corner = host.windows().at(w);
    if (corner.first != -50 || corner.second != 0)
      fail(std::string(w) + " is not off screen after a release (top " +
           std::to_string(corner.first) + ", left " + std::to_string(corner.second) + ")");
  }
  if (host.optionButtonVisible()) fail("the option-box button is shown after a release");
  if (ctx.optionArmed != 0.0 || ctx.editWheelMode != 0.0 || ctx.buttonDown != 0)
    fail("optionArmed, editWheelMode or buttonDown is not 0 after a release");
}

// The context, with the checks run after every handler, whichever caller (this
// file or the start loop) delivered the event.
class CheckedContext : public HaloDeckContext {
 public:
  explicit CheckedContext(ModelHost& host) : host_(host) {}
  // A press has run: the slot table exists.
  bool pressed = false;
  MStatus doPress(MEvent& e) override { return after(Event::Press, HaloDeckContext::doPress(e)); }
  MStatus doDrag(MEvent& e) override { return after(Event::Drag, HaloDeckContext::doDrag(e)); }
  MStatus doHold(MEvent& e) override { return after(Event::Hold, HaloDeckContext::doHold(e)); }
  MStatus doRelease(MEvent& e) override {
    return after(Event::Release, HaloDeckContext::doRelease(e));
  }

 private:
  MStatus after(Event event, MStatus status) {
    afterEvent(host_, *this, event, status, pressed);
    return status;
  }
  ModelHost& host_;
};

void queueCursor(ModelHost& host, std::pair<int, int> p) {
  host.desktop.queueCursor(p.first, p.second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  World world = readWorld(in);
  const std::string left = world.leftMenu;
  const std::string middle = world.middleMenu;
  ModelHost host(std::move(world));
  const halodeck::ScopedHostBackend installed(&host);
  {
    CheckedContext ctx(host);
    // The menus are bound through the setters, as the context command does.
    ctx.setLeftMenu(left.c_str());
    ctx.setMiddleMenu(middle.c_str());
    MEvent event;
    int startLoops = 0;
    for (int op = 0; op < 256 && in.more(); ++op) {
      switch (in.pick(16)) {
        case 0: ctx.doPress(event); break;
        case 1:
        case 2: ctx.doDrag(event); break;
        case 3:
        case 4: ctx.doHold(event); break;
        case 5: ctx.doRelease(event); break;
        case 6: {
          const std::pair<int, int> p = position(in, ctx.centerX, ctx.centerY);
          host.desktop.setCursor(p.first, p.second);
          break;
        }
        case 7: {  // the next cursor reads of one event differ
          const unsigned n = 1 + in.pick(6);
          for (unsigned i = 0; i < n; ++i)
            queueCursor(host, position(in, ctx.centerX, ctx.centerY));
          break;
        }
        case 8: {
          const double t = timeValue(in);
          host.desktop.setTime(t, in.pick(2) ? timeValue(in) : 0.0);
        }
          host.timerFails = in.pick(16) == 0;
          break;
        case 9: {  // a hold storm
          const unsigned n = 1 + in.pick(64);
          for (unsigned i = 0; i < n; ++i) ctx.doHold(event);
          break;
        }
        case 10: {  // a chain of drags far out over slots, entering sub-menus
          const unsigned n = 1 + in.pick(6);
          for (unsigned i = 0; i < n; ++i) {
            const std::pair<int, int> p = overSlot(in, ctx.centerX, ctx.centerY, 51.0, 150);
            host.desktop.setCursor(p.first, p.second);
            ctx.doDrag(event);
          }
          break;
        }
        case 11: {
          if (startLoops++ >= 2) break;
          std::deque<bool> leftScript;
          std::deque<bool> middleScript;
          const unsigned leftReads = in.pick(48);
          for (unsigned i = 0; i < leftReads; ++i) leftScript.push_back(in.pick(2) != 0);
          const unsigned middleReads = in.pick(16);
          for (unsigned i = 0; i < middleReads; ++i) middleScript.push_back(in.pick(2) != 0);
          host.desktop.setButton(Button::Left, in.pick(2) != 0);
          host.desktop.setButton(Button::Middle, in.pick(4) == 0);
          host.desktop.scriptButton(Button::Left, std::move(leftScript));
          host.desktop.scriptButton(Button::Middle, std::move(middleScript));
          const unsigned moves = in.pick(32);
          for (unsigned i = 0; i < moves; ++i)
            queueCursor(host, position(in, ctx.centerX, ctx.centerY));
          ctx.runStartLoop();
          host.desktop.setButton(Button::Left, true);
          break;
        }
        case 12:
          switch (in.pick(4)) {
            case 0: {
              const std::string name = menuName(in);
              host.offerMenuName(name);
              ctx.setLeftMenu(name.c_str());
              break;
            }
            case 1: {
              const std::string name = menuName(in);
              host.offerMenuName(name);
              ctx.setMiddleMenu(name.c_str());
              break;
            }
            case 2: ctx.setOptionBoxDelay(delayValue(in)); break;
            default:
              host.desktop.setButton(Button::Left, !host.desktop.buttonDown(Button::Left));
              break;
          }
          break;
        case 13: {  // time passes: past the quick-release, option-box or edit-wheel delays
          static const double kSteps[] = {0.05, 0.3, 0.45, 1.1};
          host.desktop.setTime(host.desktop.peekTime() + kSteps[in.pick(4)],
                               host.desktop.timeStep());
          break;
        }
        default: {  // a press, a few moves and a release
          ctx.doPress(event);
          const unsigned n = in.pick(5);
          for (unsigned i = 0; i < n; ++i) {
            const std::pair<int, int> p = position(in, ctx.centerX, ctx.centerY);
            host.desktop.setCursor(p.first, p.second);
            if (in.pick(2)) {
              ctx.doDrag(event);
            } else {
              ctx.doHold(event);
            }
          }
          ctx.doRelease(event);
          break;
        }
      }
    }
  }
  return 0;
}
