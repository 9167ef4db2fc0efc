// The viewer page: turns pointer events in the screen into the simulator's events
// and draws the state that every answer brings back.
//
// Requests go one at a time, in the order they were made: a drag still waiting
// takes the newer position instead of queueing behind itself, and a hold waiting
// behind another hold is not queued twice, so the page never falls behind the
// mouse and no event is answered before one made earlier. body[data-pending]
// counts the requests not yet answered, body[data-events] the pointer events
// answered.
//
// Each answer changes only what it changed: the new trace entries are added to the
// list, and the screen, the output and the lists are redrawn only when different.
//
// window.viewerTimings keeps, for the last pointer events, when the mouse event
// came (the earliest one a coalesced drag stands for), when its request was sent,
// when the answer had come and been parsed, when it was on the page and when the frame that shows it had been drawn, and the simulator's own
// time from the answer's Server-Timing header; all in milliseconds.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const viewport = $('viewport');
  const HOLD_EVERY_MS = 50;     // while a button is down and the pointer rests
  const TRACE_SHOWN = 400;      // newest entries listed
  const TIMINGS_KEPT = 5000;

  let generation = null;        // the simulator the page's trace belongs to
  let traceLength = 0;          // entries of that simulator the page has
  let lastState = null;
  // The latest refusal of each kind of request, shown in the status line until a
  // request of that kind succeeds.
  const refusals = new Map();

  const timings = [];
  window.viewerTimings = timings;

  // ---- the request queue

  const queue = [];
  let inFlight = null;
  let sequence = 0;

  function markPending() {
    document.body.dataset.pending = String(queue.length + (inFlight ? 1 : 0));
  }

  function enqueue(item) {
    item.seq = ++sequence;
    const tail = queue[queue.length - 1];
    if (item.type === 'drag' && tail && tail.type === 'drag') {
      tail.body.x = item.body.x;
      tail.body.y = item.body.y;
      tail.coalesced += 1;
      return;
    }
    if (item.type === 'hold') {
      const last = tail || inFlight;
      if (last && last.type === 'hold') return;
    }
    item.coalesced = 0;
    queue.push(item);
    markPending();
    if (!inFlight) pump();
  }

  async function pump() {
    while (queue.length) {
      inFlight = queue.shift();
      markPending();
      try {
        await send(inFlight);
      } catch (err) {
        refusals.set('connection', 'no answer from the viewer: ' + err.message);
        renderStatus();
      }
      inFlight = null;
      markPending();
    }
  }

  function serverMs(res) {
    const m = /sim;dur=([0-9.]+)/.exec(res.headers.get('Server-Timing') || '');
    return m ? Number(m[1]) : null;
  }

  async function send(item) {
    const since = generation === null ? 0 : traceLength;
    const url = item.path + (item.path === '/reload' ? '' : '?since=' + since);
    const init = item.path === '/state' ? {} : {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify(item.body || {}),
    };
    const sent = performance.now();
    const res = await fetch(url, init);
    const answer = await res.json();
    const answered = performance.now();
    refusals.delete('connection');
    const kind = item.path;
    if (!res.ok) {
      refusals.set(kind, answer.error || ('status ' + res.status));
      renderStatus();
      return;
    }
    refusals.delete(kind);
    apply(answer);
    if (!item.type) return;
    document.body.dataset.events = String(Number(document.body.dataset.events || 0) + 1);
    const timing = {
      seq: item.seq, type: item.type, coalesced: item.coalesced, at: item.at, sent, answered,
      shown: performance.now(), painted: null, server: serverMs(res),
    };
    timings.push(timing);
    if (timings.length > TIMINGS_KEPT) timings.splice(0, timings.length - TIMINGS_KEPT);
    afterPaint(() => { timing.painted = performance.now(); });
  }

  // Runs after the next frame has been drawn: the frame's callbacks run before it
  // is drawn, and a message posted from them is taken after it.
  const channel = new MessageChannel();
  const afterPaintCallbacks = [];
  channel.port1.onmessage = () => afterPaintCallbacks.splice(0).forEach((f) => f());
  function afterPaint(f) {
    afterPaintCallbacks.push(f);
    if (afterPaintCallbacks.length === 1) requestAnimationFrame(() => channel.port2.postMessage(0));
  }

  // ---- drawing the state

  const drawn = {svg: null, sizeDrawn: null, output: null, recent: null, undo: null, delay: undefined,
                 problems: null, notes: null, size: null};

  function apply(state) {
    const fresh = state.generation !== generation;
    if (fresh) {
      generation = state.generation;
      traceLength = 0;
      clearTrace();
      if (state.traceFrom !== 0) {
        enqueue({path: '/state'});
        return;
      }
    } else if (state.traceFrom !== traceLength) {
      // Entries the page did not ask for, or lacks: start the list again.
      traceLength = 0;
      clearTrace();
      if (state.traceFrom !== 0) {
        enqueue({path: '/state'});
        return;
      }
    }
    addTrace(state.trace);
    lastState = state;

    const size = state.screen.width + 'x' + state.screen.height;
    if (size !== drawn.size) {
      drawn.size = size;
      viewport.style.width = (state.screen.width + 2) + 'px';
      viewport.style.height = (state.screen.height + 2) + 'px';
    }
    drawScreen(state);
    if (state.output !== drawn.output) {
      const output = $('output');
      output.textContent = state.output;
      output.scrollTop = output.scrollHeight;
      drawn.output = state.output;
    }
    drawList('recent', $('recent'), state.recentCommands.map((r) => r.label + ': ' + r.command));
    drawList('undo', $('undo'), state.undo);
    drawList('problems', $('problem-list'), state.problems || []);
    $('problems').hidden = !(state.problems && state.problems.length);
    drawList('notes', $('trace-notes'), imageNotes(state.images));
    if (state.optionBoxDelay !== drawn.delay) {
      drawn.delay = state.optionBoxDelay;
      $('delay-value').textContent = state.optionBoxDelay === null
        ? 'no haloDeck tool' : 'tool: ' + state.optionBoxDelay + ' s';
    }
    // A fresh simulator's delay is what its menu scripts set.
    if (fresh && state.optionBoxDelay !== null) $('delay').value = String(state.optionBoxDelay);
    renderStatus();
  }

  // The screen: drawn whole the first time, then window by window, only those whose
  // drawing changed, and the cursor.
  const SVG_NS = 'http://www.w3.org/2000/svg';
  const shownWindows = new Map();  // name -> {markup, element}
  let cursorMarkup = null;

  function fromMarkup(markup) {
    const holder = document.createElementNS(SVG_NS, 'svg');
    holder.innerHTML = markup;
    return holder.firstElementChild;
  }

  function drawScreen(state) {
    const picture = state.picture;
    const root = viewport.firstElementChild;
    if (!picture || !root || drawn.svg === null || drawn.sizeDrawn !== drawn.size) {
      if (state.svg === drawn.svg) return;
      viewport.innerHTML = state.svg;
      drawn.svg = state.svg;
      drawn.sizeDrawn = drawn.size;
      shownWindows.clear();
      for (const w of (picture ? picture.windows : [])) {
        const element = viewport.querySelector(`g.window[data-window="${CSS.escape(w.name)}"]`);
        if (element) shownWindows.set(w.name, {markup: w.svg, element});
      }
      cursorMarkup = picture ? picture.cursor : null;
      return;
    }
    drawn.svg = state.svg;
    let cursor = root.querySelector(':scope > g.cursor');
    if (picture.cursor !== cursorMarkup) {
      const fresh = picture.cursor ? fromMarkup(picture.cursor) : null;
      if (cursor && fresh) cursor.replaceWith(fresh);
      else if (cursor) cursor.remove();
      else if (fresh) root.append(fresh);
      cursor = fresh;
      cursorMarkup = picture.cursor;
    }
    const wanted = new Set(picture.windows.map((w) => w.name));
    for (const [name, shown] of shownWindows) {
      if (!wanted.has(name)) {
        shown.element.remove();
        shownWindows.delete(name);
      }
    }
    const elements = picture.windows.map((w) => {
      let shown = shownWindows.get(w.name);
      if (!shown || shown.markup !== w.svg) {
        const element = fromMarkup(w.svg);
        if (shown) shown.element.replaceWith(element);
        shown = {markup: w.svg, element};
        shownWindows.set(w.name, shown);
      }
      return shown.element;
    });
    // In drawing order, before the cursor; a window already in its place stays.
    let next = root.querySelector(':scope > g.window') || cursor;
    for (const element of elements) {
      if (element === next) next = element.nextSibling;
      else root.insertBefore(element, next);
    }
  }

  // The images that cannot be drawn: those not found in one line with the folders
  // looked in, each unreadable one with its reason.
  function imageNotes(images) {
    if (!images) return [];
    const notFound = images.missing.filter((m) => m.reason.startsWith('not found'));
    const notes = images.missing.filter((m) => !m.reason.startsWith('not found'))
      .map((m) => 'image ' + m.name + ' drawn as a placeholder: ' + m.reason);
    if (notFound.length) {
      notes.unshift(notFound.length + (notFound.length === 1 ? ' image' : ' images') +
                    ' not found, drawn as placeholders: ' +
                    notFound.map((m) => m.name).join(', ') + ' (looked in ' +
                    (images.path.length ? images.path.join(', ') : 'no folder') + ')');
    }
    return notes;
  }

  function describe(e) {
    switch (e.op) {
      case 'exec': return e.cmd;
      case 'image': return e.path + ' (' + e.index + ')';
      case 'cursor': case 'register': case 'deregister': return e.name;
      case 'result': return String(e.value);
      case 'dirty': return '';
      default: return e.text === undefined ? '' : e.text;
    }
  }

  function traceItem(e) {
    const li = document.createElement('li');
    li.className = 'op-' + e.op;
    const op = document.createElement('span');
    op.className = 'op';
    op.textContent = e.op;
    li.append(op);
    if (e.op === 'exec' && e.undo) {
      const undo = document.createElement('span');
      undo.className = 'undo';
      undo.textContent = '[undo] ';
      li.append(undo);
    }
    li.append(document.createTextNode(describe(e)));
    return li;
  }

  const traceList = $('trace');
  const olderNote = document.createElement('li');
  olderNote.className = 'more';

  function clearTrace() {
    traceList.replaceChildren();
    traceList.start = 0;
  }

  // The newest entries go on top; the list keeps the newest TRACE_SHOWN and says how
  // many older ones it left out.
  function addTrace(entries) {
    if (!entries.length) return;
    traceLength += entries.length;
    const fragment = document.createDocumentFragment();
    const first = Math.max(0, entries.length - TRACE_SHOWN);
    for (let i = entries.length - 1; i >= first; --i) fragment.append(traceItem(entries[i]));
    olderNote.remove();
    traceList.prepend(fragment);
    while (traceList.children.length > TRACE_SHOWN) traceList.lastElementChild.remove();
    traceList.start = traceLength;
    const older = traceLength - traceList.children.length;
    if (older > 0) {
      olderNote.textContent = older + ' older entries not listed';
      traceList.append(olderNote);
    }
  }

  function drawList(key, list, items) {
    const text = JSON.stringify(items);
    if (drawn[key] === text) return;
    drawn[key] = text;
    list.replaceChildren(...items.map((line) => {
      const li = document.createElement('li');
      li.textContent = line;
      return li;
    }));
  }

  function renderStatus() {
    const status = $('status');
    status.replaceChildren();
    if (lastState) {
      const s = lastState;
      const buttons = ['left', 'middle'].filter((b) => s.buttons[b]).join(' and ') || 'none';
      status.append('tool ' + s.tool + ' · cursor (' + s.cursor.x + ', ' + s.cursor.y +
                    ') · buttons down: ' + buttons);
    }
    for (const text of refusals.values()) {
      const span = document.createElement('span');
      span.className = 'problem';
      span.textContent = ' · ' + text;
      status.append(span);
    }
  }

  // ---- pointer events

  let down = null;       // {button, mask, id} while a button is down
  let where = {x: 0, y: 0};
  let lastMove = 0;
  let holdTimer = null;

  const BUTTONS = {0: {button: 'left', mask: 1}, 1: {button: 'middle', mask: 4}};

  function position(e) {
    const r = viewport.getBoundingClientRect();
    return {
      x: Math.round(e.clientX - r.left - viewport.clientLeft),
      y: Math.round(e.clientY - r.top - viewport.clientTop),
    };
  }

  // `at`: when the mouse event came, on the page's clock.
  function event(type, at) {
    enqueue({path: '/event', type, at,
             body: {type, x: where.x, y: where.y, button: down.button}});
  }

  function finish(at) {
    event('release', at);
    clearInterval(holdTimer);
    holdTimer = null;
    down = null;
  }

  viewport.addEventListener('pointerdown', (e) => {
    const b = BUTTONS[e.button];
    if (down || !b) return;
    e.preventDefault();
    viewport.focus();
    viewport.setPointerCapture(e.pointerId);
    down = {button: b.button, mask: b.mask, id: e.pointerId};
    where = position(e);
    lastMove = performance.now();
    event('press', e.timeStamp);
    holdTimer = setInterval(() => {
      const now = performance.now();
      if (down && now - lastMove >= HOLD_EVERY_MS) event('hold', now);
    }, HOLD_EVERY_MS);
  });

  // Moves as the browser first sees them: pointerrawupdate comes without waiting for
  // the next frame, as pointermove does (where the browser has it: pages of a secure
  // origin such as 127.0.0.1).
  const MOVE_EVENT = 'onpointerrawupdate' in viewport ? 'pointerrawupdate' : 'pointermove';
  viewport.addEventListener(MOVE_EVENT, (e) => {
    if (!down || e.pointerId !== down.id) return;
    if (!(e.buttons & down.mask)) {  // let go outside what the page could see
      finish(e.timeStamp);
      return;
    }
    const p = position(e);
    if (p.x === where.x && p.y === where.y) return;
    where = p;
    lastMove = performance.now();
    event('drag', e.timeStamp);
  });

  viewport.addEventListener('pointerup', (e) => {
    if (!down || e.pointerId !== down.id || BUTTONS[e.button]?.button !== down.button) return;
    where = position(e);
    finish(e.timeStamp);
  });

  viewport.addEventListener('pointercancel', (e) => {
    if (down && e.pointerId === down.id) finish(e.timeStamp);
  });

  // The middle button must not scroll or paste, and the screen has no menu of its own.
  viewport.addEventListener('mousedown', (e) => { if (e.button === 1) e.preventDefault(); });
  viewport.addEventListener('auxclick', (e) => e.preventDefault());
  viewport.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- controls

  $('delay-set').addEventListener('click', () => {
    const delay = Number($('delay').value);
    enqueue({path: '/delay', body: {delay}});
  });
  $('delay').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') $('delay-set').click();
  });
  $('reload').addEventListener('click', () => enqueue({path: '/reload'}));

  markPending();
  enqueue({path: '/state'});
})();
