// The measured events. Each case brings a scene into the state before its event and
// returns the event; the same cases run in the null host and in the simulated host.
// The positions and times follow a typical gesture with the ring centre at
// (500, 400): a press, holds that lay the ring out, drags out to slot 2 (right of
// the centre) and a release there.
#pragma once

#include <functional>
#include <string>

#include "Scenes.h"

namespace bench {

struct Case {
  std::string name;
  World world;
  // Runs before every event, inside the measurement when it is only a few field
  // stores (light), outside it otherwise.
  std::function<void()> prepare;
  bool lightPrepare = true;
  std::function<void()> event;
  // Events whose host calls differ from one to the next repeat after this many.
  int cycle = 1;
  // Pointer events per measured event (a whole gesture, a start-loop run).
  int pointerEvents = 1;
};

// The start loop's cursor: at rest on the centre for the first 600 reads, then
// moving right by one pixel every five reads to 60 pixels out, then at rest there.
inline CursorPath startLoopPath() {
  CursorPath path;
  for (int i = 0; i < 600; ++i) path.emplace_back(500, 400);
  for (int i = 0; i < 300; ++i) path.emplace_back(500 + i / 5, 400);
  path.emplace_back(560, 400);
  return path;
}

enum class CaseId {
  Press,
  DragHighlight,
  DragSubMenu,
  FirstHold,
  HoldAtRest,
  ReleaseRuns,
  Gesture,
  StartLoop
};

inline const char* caseName(CaseId id) {
  switch (id) {
    case CaseId::Press: return "doPress, 8 filled slots";
    case CaseId::DragHighlight: return "doDrag that highlights";
    case CaseId::DragSubMenu: return "doDrag that enters a sub-menu";
    case CaseId::FirstHold: return "first doHold (ring laid out)";
    case CaseId::HoldAtRest: return "doHold at rest";
    case CaseId::ReleaseRuns: return "doRelease that runs a command";
    case CaseId::Gesture: return "whole gesture (7 events)";
    case CaseId::StartLoop: return "start loop, full run (1000 passes)";
  }
  return "?";
}

inline World worldOf(CaseId id) {
  return id == CaseId::DragSubMenu ? subMenuPair() : mainMenu(kSlotCount);
}

// Brings the scene into the state before the event and returns the case.
template <class Scene>
Case makeCase(CaseId id, Scene& s) {
  Case c;
  c.name = caseName(id);
  c.prepare = [] {};
  switch (id) {
    case CaseId::Press: c.event = [&s] { s.press(500, 400, 10.0); }; break;
    case CaseId::DragHighlight:
      s.press(500, 400, 10.0);
      s.hold(500, 400, 10.2);
      s.drag(510, 400, 10.5);  // the first drag of a press is consumed
      c.event = [&s] { s.drag(530, 400, 10.55); };
      break;
    case CaseId::DragSubMenu: {
      s.press(500, 400, 10.0);
      s.hold(500, 400, 10.2);
      s.drag(510, 400, 10.5);
      // Out to the right enters "sub" around (600, 400); back to the left enters
      // "main" around (500, 400) again.
      auto out = std::make_shared<bool>(true);
      c.event = [&s, out] {
        if (*out) {
          s.drag(600, 400, 10.6);
        } else {
          s.drag(500, 400, 10.6);
        }
        *out = !*out;
      };
      c.cycle = 2;
      break;
    }
    case CaseId::FirstHold:
      s.press(500, 400, 10.0);
      c.prepare = [&s] { s.ctx->wheelShown = 0; };
      c.event = [&s] { s.hold(500, 400, 10.2); };
      break;
    case CaseId::HoldAtRest:
      s.press(500, 400, 10.0);
      s.hold(500, 400, 10.2);
      c.event = [&s] { s.hold(500, 400, 10.4); };
      break;
    case CaseId::ReleaseRuns:
      s.press(500, 400, 10.0);
      s.hold(500, 400, 10.2);
      s.drag(510, 400, 10.5);
      s.drag(540, 400, 10.6);
      c.event = [&s] { s.release(540, 400, 10.7); };
      break;
    case CaseId::Gesture:
      c.event = [&s] {
        s.press(500, 400, 10.0);
        s.hold(500, 400, 10.2);
        s.hold(500, 400, 10.4);
        s.drag(510, 400, 10.5);
        s.drag(525, 400, 10.55);
        s.drag(540, 400, 10.6);
        s.release(540, 400, 10.7);
      };
      c.pointerEvents = 7;
      break;
    case CaseId::StartLoop:
      // The left button is held through all 1000 tracking passes; the clock moves on
      // by 0.5 ms at every read, so the edit wheel comes up near the end.
      s.setCursorPath(startLoopPath());
      c.prepare = [&s] { s.restartCursorPath(20.0, 0.0005); };
      c.lightPrepare = !std::is_same<Scene, SimScene>::value;
      c.event = [&s] { s.ctx->runStartLoop(); };
      c.pointerEvents = 1000;
      break;
  }
  return c;
}

}  // namespace bench
