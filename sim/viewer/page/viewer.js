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
// Each answer changes only what it changed: it brings only the log entries (trace,
// output, recent commands, undo record) after those the page has, which are added
// at the end of their lists, and the screen and the other lists are redrawn only
// when different. The simulator keeps the newest entries of each log; a note above
// a list counts those it let go before the page had them.
//
// window.viewerTimings keeps, for the last pointer events, when the mouse event
// came (the earliest one a coalesced drag stands for), when its call was sent,
// when the answer had come and been parsed, when it was on the page and when the
// frame that shows it had been drawn, and the simulator's own time on it; all in
// milliseconds. `via` says how the call went: "socket" or "http".
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const viewport = $('viewport');
  const HOLD_EVERY_MS = 50;     // while a button is down and the pointer rests
  const TRACE_SHOWN = 400;      // newest entries listed, at least
  const TIMINGS_KEPT = 5000;

  // Newest entries of the output (lines), queue and undo record listed, at least. A
  // longer list costs the browser at every frame; the note above it counts the rest.
  const LOG_SHOWN = 100;
  let generation = null;        // the simulator the page's logs belong to
  let traceLength = 0;          // trace entries of that simulator the page has
  // Of the other logs: bytes of the output, entries of the queue and the undo record.
  const had = {output: 0, recentCommands: 0, undo: 0};
  let sceneRevision = null;     // of the scene the page shows
  let pictureRevision = null;   // of the screen the page shows: windows drawn so come by name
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

  // ---- the transport: the page's socket, or HTTP while it is not open
  //
  // A message on the socket costs the browser a fraction of a millisecond, a fetch
  // some 3 ms. Either way one call is out at a time, so the socket's next answer is
  // the answer to it. A call whose socket closes before it is answered is not sent
  // again: it may have been carried out.
  let socket = null;
  let waiting = null;           // {id, resolve, reject}: the call out on the socket
  let lastId = 0;

  function openSocket() {
    if (typeof WebSocket !== 'function') return;
    const s = new WebSocket('ws://' + location.host + '/socket');
    socket = s;
    s.onmessage = (m) => {
      const reply = JSON.parse(m.data);
      if (waiting && reply.id === waiting.id) {
        const w = waiting;
        waiting = null;
        w.resolve(reply);
      }
    };
    s.onclose = () => {
      socket = null;
      if (waiting) {
        waiting.reject(new Error('the socket closed'));
        waiting = null;
      }
      setTimeout(openSocket, 1000);
    };
  }

  function serverMs(res) {
    const m = /sim;dur=([0-9.]+)/.exec(res.headers.get('Server-Timing') || '');
    return m ? Number(m[1]) : null;
  }

  // {status, answer, server, via}: the answer's status and JSON, the simulator's
  // own time on it in milliseconds, and how it came.
  async function call(path, body, since) {
    if (socket && socket.readyState === WebSocket.OPEN) {
      const id = ++lastId;
      const reply = await new Promise((resolve, reject) => {
        waiting = {id, resolve, reject};
        socket.send(JSON.stringify({id, path, since, view: 'page', body}));
      });
      return {status: reply.status, answer: reply.answer, server: reply.sim, via: 'socket'};
    }
    const query = path === '/reload' ? '?view=page'
                                     : '?view=page&since=' + encodeURIComponent(since);
    const init = path === '/state' ? {} : {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify(body),
    };
    const res = await fetch(path + query, init);
    return {status: res.status, answer: await res.json(), server: serverMs(res), via: 'http'};
  }

  async function send(item) {
    const since = generation === null ? '' : 'trace:' + traceLength + ',output:' + had.output +
      ',recentCommands:' + had.recentCommands + ',undo:' + had.undo +
      (sceneRevision === null ? '' : ',scene:' + sceneRevision) +
      (pictureRevision === null ? '' : ',picture:' + pictureRevision);
    const sent = performance.now();
    const {status, answer, server, via} = await call(item.path, item.body || {}, since);
    const answered = performance.now();
    refusals.delete('connection');
    const kind = item.path;
    if (status < 200 || status > 299) {
      refusals.set(kind, answer.error || ('status ' + status));
      renderStatus();
      return;
    }
    refusals.delete(kind);
    apply(answer);
    if (!item.type) return;
    document.body.dataset.events = String(Number(document.body.dataset.events || 0) + 1);
    const timing = {
      seq: item.seq, type: item.type, coalesced: item.coalesced, at: item.at, sent, answered,
      shown: performance.now(), painted: null, server, via,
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

  const drawn = {open: null, delay: undefined, problems: null, notes: null, scene: null,
                 size: null};

  function apply(state) {
    const fresh = state.generation !== generation;
    generation = state.generation;
    // A log that does not go on from where the page is (a fresh simulator, or
    // entries let go before the page had them) is listed anew from what came.
    if (fresh || state.traceFrom !== traceLength) {
      clearTrace();
      traceLength = state.traceFrom;
    }
    addTrace(state.trace);
    for (const log of logs) log.add(state, fresh);
    lastState = state;

    const size = state.screen.width + 'x' + state.screen.height;
    if (size !== drawn.size) {
      drawn.size = size;
      viewport.style.width = (state.screen.width + 2) + 'px';
      viewport.style.height = (state.screen.height + 2) + 'px';
    }
    drawScreen(state);
    drawList('problems', $('problem-list'), state.problems || []);
    $('problems').hidden = !(state.problems && state.problems.length);
    // Notes tell of what may be meant so (a button bound to no menu): no problem.
    drawList('notes', $('note-list'), state.notes || []);
    $('notes').hidden = !(state.notes && state.notes.length);
    // The scene comes only when it changed since the page last had it.
    if (state.scene) {
      sceneRevision = state.sceneRevision;
      drawScene(state.scene, state.sceneObjects);
    } else if (fresh) {
      sceneRevision = null;       // a fresh simulator's scene: asked for whole
      enqueue({path: '/state'});
    }
    if (state.optionBoxDelay !== drawn.delay) {
      drawn.delay = state.optionBoxDelay;
      $('delay-value').textContent = state.optionBoxDelay === null
        ? 'no haloDeck tool' : 'tool: ' + state.optionBoxDelay + ' s';
    }
    // A fresh simulator's delay is what its menu scripts set.
    if (fresh && state.optionBoxDelay !== null) $('delay').value = String(state.optionBoxDelay);
    renderStatus();
  }

  // The screen: drawn whole the first time (and when its size changes), then
  // window by window, only those whose drawing changed, and the cursor. A window
  // the page has drawn as it is comes by its name alone; one that comes so but is
  // not here (which only a page out of step with the viewer sees) makes the page
  // ask for the whole screen again.
  const SVG_NS = 'http://www.w3.org/2000/svg';
  const shownWindows = new Map();  // name -> {markup, element}
  let cursorMarkup = null;
  let wholeScreenAsked = false;

  function fromMarkup(markup) {
    const holder = document.createElementNS(SVG_NS, 'svg');
    holder.innerHTML = markup;
    return holder.firstElementChild;
  }

  function drawScreen(state) {
    const picture = state.picture;
    const root = viewport.firstElementChild;
    const whole = !root || picture.open !== drawn.open;
    const lacking = picture.windows.some((w) =>
      w.svg === undefined && (whole || !shownWindows.has(w.name)));
    if (whole) {
      viewport.innerHTML = picture.open + picture.windows.map((w) => w.svg || '').join('') +
                           picture.cursor + picture.close;
      drawn.open = picture.open;
      shownWindows.clear();
      for (const w of picture.windows) {
        const element = viewport.querySelector(`g.window[data-window="${CSS.escape(w.name)}"]`);
        if (element) shownWindows.set(w.name, {markup: w.svg, element});
      }
      cursorMarkup = picture.cursor;
    } else {
      drawWindows(root, picture);
    }
    pictureRevision = lacking ? null : state.pictureRevision;
    if (lacking && !wholeScreenAsked) {
      wholeScreenAsked = true;
      enqueue({path: '/state'});
    } else if (!lacking) {
      wholeScreenAsked = false;
    }
  }

  function drawWindows(root, picture) {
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
    const elements = [];
    for (const w of picture.windows) {
      let shown = shownWindows.get(w.name);
      if (w.svg !== undefined && (!shown || shown.markup !== w.svg)) {
        const element = fromMarkup(w.svg);
        if (shown) shown.element.replaceWith(element);
        shown = {markup: w.svg, element};
        shownWindows.set(w.name, shown);
      }
      if (shown) elements.push(shown.element);
    }
    // In drawing order, before the cursor; a window already in its place stays.
    let next = root.querySelector(':scope > g.window') || cursor;
    for (const element of elements) {
      if (element === next) next = element.nextSibling;
      else root.insertBefore(element, next);
    }
  }

  // The scene model's objects in the order made, each with the command that made
  // it, the selected ones in bold: what a menu command did to the scene shows here.
  // The list usually goes on from the one shown (objects made, the oldest let go
  // from its top): then only those rows change, and the rest stay as they are.
  function sceneRow(o) {
    const li = document.createElement('li');
    li.dataset.object = o.name;
    li.dataset.type = o.type;
    const type = document.createElement('span');
    type.className = 'type';
    type.textContent = o.type;
    li.append(o.name + ' ', type);
    return li;
  }

  function drawScene(scene, count) {
    if (!scene) return;
    const text = JSON.stringify(scene);
    if (drawn.scene === text) return;
    drawn.scene = text;
    const list = $('scene');
    const rows = [...list.children];
    const same = (li, o) => li.dataset.object === o.name && li.dataset.type === o.type;
    // Where the new list's first object stands among the rows shown.
    const first = scene.objects.length ? rows.findIndex((li) => same(li, scene.objects[0])) : -1;
    const kept = first < 0 ? 0 : rows.length - first;
    const goesOn = first >= 0 && kept <= scene.objects.length &&
                   rows.slice(first).every((li, i) => same(li, scene.objects[i]));
    if (goesOn) {
      for (const li of rows.slice(0, first)) li.remove();
      list.append(...scene.objects.slice(kept).map(sceneRow));
    } else {
      list.replaceChildren(...scene.objects.map(sceneRow));
    }
    const selected = new Set(scene.selection);
    for (const li of list.children) {
      const className = selected.has(li.dataset.object) ? 'selected' : '';
      if (li.className !== className) li.className = className;
    }
    $('scene-empty').hidden = scene.objects.length > 0;
    const older = (count || scene.objects.length) - scene.objects.length;
    const note = older > 0 ? older + ' older objects not listed' : '';
    if ($('scene-note').textContent !== note) $('scene-note').textContent = note;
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

  // `number`: the entry's place in the whole trace, counting from 1. It is the
  // item's own (not the list's numbering), so that entries added or let go around
  // it change nothing in it and the browser need not lay it out again.
  function traceItem(e, number) {
    const li = document.createElement('li');
    li.className = 'op-' + e.op;
    li.dataset.n = String(number);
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
  const olderNote = document.createElement('p');
  olderNote.className = 'more';
  // The entries are listed in chunks of TRACE_CHUNK, each one skipped by the browser
  // while out of sight (content-visibility): a few dozen chunks cost a frame far
  // less than hundreds of entries watched one by one.
  const TRACE_CHUNK = 25;
  const chunks = [];            // the lists of entries, oldest first
  let listedEntries = 0;
  let followNewest = true;      // the list is kept scrolled to its end
  let scrollPending = false;
  // Only the user's own scrolling (wheel, keys, the scroll bar, a touch) leaves the
  // newest entries: the list's own moves are not the user's. Entries come into
  // sight laid out at their true height, not the height assumed for them, which
  // moves the end after the list was scrolled there; that must not read as the
  // user scrolling back.
  let userScrolledAt = -Infinity;
  let listScrolledAt = -Infinity;  // when the list last scrolled itself to its end
  let userHolding = false;
  const byUser = () => { userScrolledAt = performance.now(); };
  for (const type of ['wheel', 'keydown', 'touchmove']) {
    traceList.addEventListener(type, byUser, {passive: true});
  }
  traceList.addEventListener('pointerdown', () => { userHolding = true; byUser(); });
  window.addEventListener('pointerup', () => {
    if (userHolding) byUser();
    userHolding = false;
  });

  const traceAtEnd = () =>
    traceList.scrollTop + traceList.clientHeight >= traceList.scrollHeight - 4;

  traceList.addEventListener('scroll', () => {
    if (traceAtEnd()) {
      followNewest = true;
    } else if (userHolding ||
               (userScrolledAt > listScrolledAt && performance.now() - userScrolledAt < 500)) {
      followNewest = false;
    } else if (followNewest) {
      scrollToNewest();
    }
  });

  // Scrolled at the next frame, when the browser lays the page out anyway, and again
  // at the frames after it while the entries brought into sight move the end.
  function scrollToNewest() {
    if (scrollPending) return;
    scrollPending = true;
    let frames = 0;
    const step = () => {
      listScrolledAt = performance.now();
      traceList.scrollTop = traceList.scrollHeight;
      requestAnimationFrame(() => {
        if (followNewest && !traceAtEnd() && ++frames < 10) step();
        else scrollPending = false;
      });
    };
    requestAnimationFrame(step);
  }

  function clearTrace() {
    traceList.replaceChildren();
    chunks.length = 0;
    listedEntries = 0;
    followNewest = true;
  }

  // The list reads as a log: oldest at the top, each answer's new entries added at
  // the end, and the list kept scrolled to the newest unless the user has scrolled
  // back to read. Entries already listed never move, so the browser lays out and
  // paints only the new ones; the oldest are let go in whole chunks once more than
  // TRACE_SHOWN + TRACE_SHOWN / 4 are listed, leaving TRACE_SHOWN, and a note at
  // the top counts those not listed.
  function addTrace(entries) {
    if (!entries.length) return;
    const before = traceLength;
    traceLength += entries.length;
    const first = Math.max(0, entries.length - TRACE_SHOWN);
    // Entries let go from this answer leave no older ones listed above a gap.
    if (first > 0) {
      for (const chunk of chunks) chunk.remove();
      chunks.length = 0;
      listedEntries = 0;
    }
    let chunk = chunks[chunks.length - 1];
    for (let i = first; i < entries.length; ++i) {
      if (!chunk || chunk.childElementCount >= TRACE_CHUNK) {
        chunk = document.createElement('ol');
        chunk.className = 'chunk';
        chunks.push(chunk);
        traceList.append(chunk);
      }
      chunk.append(traceItem(entries[i], before + i + 1));
    }
    listedEntries += entries.length - first;
    // The note changes only when entries are let go, so that those listed stay put.
    if (first > 0 || listedEntries > TRACE_SHOWN + TRACE_SHOWN / 4) {
      while (listedEntries - chunks[0].childElementCount >= TRACE_SHOWN) {
        listedEntries -= chunks[0].childElementCount;
        chunks.shift().remove();
      }
      olderNote.textContent = (traceLength - listedEntries) + ' older entries not listed';
      if (!olderNote.isConnected) traceList.prepend(olderNote);
    }
    if (followNewest) scrollToNewest();
  }

  // The output, the recent-command queue and the undo record: each answer's new
  // entries added at the end (the output's text as one block per answer), the
  // oldest let go LOG_SHOWN / 4 at a time beyond LOG_SHOWN, the list kept at its
  // end, and the note above it counting the entries (lines) that are not listed:
  // those the simulator let go before the page had them, and those let go here.
  // `children(entries)`: [{element, lines}]; `before(state)`: the entries (lines)
  // of the log before the first one the state lists, when the list starts anew.
  function appendLog(key, list, note, children, before, unit) {
    let length = 0;      // the log's count after the page's last entry
    let listed = 0;      // entries (lines) listed
    let notListed = 0;
    const kept = [];     // entries (lines) of each child of the list, oldest first
    return {
      add(state, fresh) {
        if (fresh || state[key + 'From'] !== length) {
          list.replaceChildren();
          kept.length = 0;
          listed = 0;
          notListed = before(state);
        }
        length = state[key + 'Length'];
        had[key] = length;
        const made = children(state[key], state);
        if (made.length) {
          const fragment = document.createDocumentFragment();
          for (const child of made) {
            fragment.append(child.element);
            kept.push(child.lines);
            listed += child.lines;
          }
          list.append(fragment);
          if (listed > LOG_SHOWN + LOG_SHOWN / 4) {
            while (listed > LOG_SHOWN && list.firstChild) {
              const lines = kept.shift();
              listed -= lines;
              notListed += lines;
              list.firstChild.remove();
            }
          }
          requestAnimationFrame(() => { list.scrollTop = list.scrollHeight; });
        }
        const text = notListed > 0 ? notListed + ' older ' + unit + ' not listed' : '';
        if (note.textContent !== text) note.textContent = text;
      },
    };
  }

  function listItem(text) {
    const li = document.createElement('li');
    li.textContent = text;
    return {element: li, lines: 1};
  }

  const logs = [
    appendLog('output', $('output'), $('output-note'), (whole, state) => {
      // A repeated error's count comes after the output until it is written in it.
      const held = state.outputHeldBack || '';
      $('output-held').textContent = held;
      const text = whole.slice(0, whole.length - held.length);
      if (!text) return [];
      const block = document.createElement('div');
      block.textContent = text;
      return [{element: block, lines: (text.match(/\n/g) || []).length}];
    }, (state) => state.dropped.output, 'lines'),
    appendLog('recentCommands', $('recent'), $('recent-note'),
              (entries) => entries.map((r) => listItem(r.label + ': ' + r.command)),
              (state) => state.recentCommandsFrom, 'entries'),
    appendLog('undo', $('undo'), $('undo-note'), (entries) => entries.map(listItem),
              (state) => state.undoFrom, 'entries'),
  ];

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

  // The screen's top-left corner inside its border, on the page: read when a
  // button goes down and kept for the gesture (read again if the page scrolls or
  // the window changes size). Reading it at every move would make the browser lay
  // out what the last answer changed before the move is sent.
  let screenOrigin = {x: 0, y: 0};

  function readScreenOrigin() {
    const r = viewport.getBoundingClientRect();
    screenOrigin = {x: r.left + viewport.clientLeft, y: r.top + viewport.clientTop};
  }
  for (const change of ['scroll', 'resize']) {
    window.addEventListener(change, () => { if (down) readScreenOrigin(); }, {passive: true});
  }

  function position(e) {
    return {
      x: Math.round(e.clientX - screenOrigin.x),
      y: Math.round(e.clientY - screenOrigin.y),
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
    if (e.target.closest('.field-editor, .choices')) return;  // typing or picking there
    // A press elsewhere leaves the field being typed in, which sets its value before
    // what the press does, as the host's fields do when they lose the focus. (The
    // press keeps the browser from moving the focus itself.)
    const typing = document.activeElement;
    if (typing && typing.classList.contains('field-editor')) typing.blur();
    closeChoices();
    // A window of the menu scripts' own (an editor) takes the mouse as the host's
    // windows do; presses anywhere else go to the tool.
    const window = down ? null : e.target.closest('g.window.above');
    if (window) {
      e.preventDefault();
      if (e.button === 0) useControl(e.target);
      return;
    }
    const b = BUTTONS[e.button];
    if (down || !b) return;
    e.preventDefault();
    viewport.focus();
    viewport.setPointerCapture(e.pointerId);
    down = {button: b.button, mask: b.mask, id: e.pointerId};
    readScreenOrigin();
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

  // ---- the script's own windows: their controls used with the mouse and keyboard
  //
  // A click on a button, icon button or check box clicks it; on a line of a text
  // scroll list or a tab picks it; on a collapsable frame's title folds or opens it;
  // on an option menu opens its items to pick one; on a field opens it for typing,
  // and Enter or leaving it sets the text (Escape leaves it as it was). The
  // simulator then runs the control's callbacks as the host does.

  function useControlCall(body) {
    enqueue({path: '/control', body});
  }

  // Where an element of the screen stands within the viewport, in pixels.
  function placeInViewport(element) {
    const r = element.getBoundingClientRect();
    const v = viewport.getBoundingClientRect();
    return {left: r.left - v.left - viewport.clientLeft, top: r.top - v.top - viewport.clientTop,
            width: r.width, height: r.height};
  }

  function useControl(target) {
    const g = target.closest('g.control');
    if (!g) return;
    const control = g.dataset.control;
    switch (g.dataset.type) {
      case 'button': case 'iconTextButton': case 'checkBox': case 'symbolCheckBox':
        useControlCall({control, action: 'click'});
        break;
      case 'frameLayout':
        if (target.closest('text, path') || placeInViewport(target).height <= 20)
          useControlCall({control, action: 'click'});
        break;
      case 'textScrollList': {
        const line = target.closest('g.line');
        if (line) useControlCall({control, value: line.dataset.text});
        break;
      }
      case 'tabLayout': {
        const tab = target.closest('g.tab');
        if (tab) useControlCall({control, value: tab.dataset.tab});
        break;
      }
      case 'optionMenu': case 'optionMenuGrp':
        openChoices(g);
        break;
      case 'textField': case 'textFieldGrp': case 'intField': case 'floatField':
        openField(g);
        break;
    }
  }

  // An input over the field, holding its text, for typing.
  function openField(g) {
    const place = placeInViewport(g.querySelector('g.field') || g);
    const input = document.createElement('input');
    input.className = 'field-editor';
    input.dataset.control = g.dataset.control;
    const before = g.dataset.value || '';
    input.value = before;
    Object.assign(input.style, {left: place.left + 'px', top: place.top + 'px',
                                width: place.width + 'px', height: place.height + 'px'});
    viewport.append(input);
    let done = false;
    const finish = (set, entered) => {
      if (done) return;
      done = true;
      input.remove();
      if (set && (entered || input.value !== before))
        useControlCall({control: g.dataset.control, value: input.value});
    };
    input.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Enter') finish(true, true);
      else if (e.key === 'Escape') finish(false, false);
    });
    input.addEventListener('blur', () => finish(true, false));
    input.focus();
    input.select();
  }

  // The items of an option menu in a list under it, to pick one.
  function openChoices(g) {
    const place = placeInViewport(g);
    const list = document.createElement('div');
    list.className = 'choices';
    list.dataset.control = g.dataset.control;
    Object.assign(list.style, {left: place.left + 'px', top: (place.top + place.height) + 'px',
                               minWidth: place.width + 'px'});
    for (const label of (g.dataset.items || '').split('\n').filter((l) => l !== '')) {
      const item = document.createElement('button');
      item.type = 'button';
      item.textContent = label;
      item.addEventListener('click', () => {
        closeChoices();
        useControlCall({control: g.dataset.control, value: label});
      });
      list.append(item);
    }
    list.addEventListener('keydown', (e) => { if (e.key === 'Escape') closeChoices(); });
    viewport.append(list);
    list.firstElementChild?.focus();
  }

  function closeChoices() {
    for (const list of viewport.querySelectorAll('.choices')) list.remove();
  }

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
  openSocket();
  enqueue({path: '/state'});
})();
