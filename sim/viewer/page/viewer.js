// The viewer page: turns pointer events in the screen into the simulator's events
// and draws the state that every answer brings back. Requests go one at a time, in
// order; body[data-pending] counts those not yet answered.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const viewport = $('viewport');
  const HOLD_EVERY_MS = 50;     // while a button is down and the pointer rests
  const TRACE_SHOWN = 400;      // newest entries listed

  let generation = null;        // the simulator the page's trace belongs to
  let trace = [];               // every trace entry of that simulator, in order
  let problem = '';             // the latest refusal, shown in the status line
  let lastState = null;

  // ---- the request queue

  const queue = [];
  let inFlight = null;

  function markPending() {
    document.body.dataset.pending = String(queue.length + (inFlight ? 1 : 0));
  }

  function enqueue(item) {
    const tail = queue[queue.length - 1];
    // A drag still waiting is overtaken by the newer position, as a host merges
    // pointer motion; holds do not pile up behind a slow answer.
    if (item.type === 'drag' && tail && tail.type === 'drag') {
      tail.body.x = item.body.x;
      tail.body.y = item.body.y;
      return;
    }
    if (item.type === 'hold' &&
        (queue.some((q) => q.type === 'hold') || (inFlight && inFlight.type === 'hold'))) {
      return;
    }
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
        problem = 'no answer from the viewer: ' + err.message;
        renderStatus();
      }
      inFlight = null;
      markPending();
    }
  }

  async function send(item) {
    const since = generation === null ? 0 : trace.length;
    const url = item.path + (item.path === '/reload' ? '' : '?since=' + since);
    const init = item.path === '/state' ? {} : {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify(item.body || {}),
    };
    const res = await fetch(url, init);
    const answer = await res.json();
    if (!res.ok) {
      problem = answer.error || ('status ' + res.status);
      renderStatus();
      return;
    }
    if (item.type) problem = '';
    apply(answer);
    if (item.type) document.body.dataset.events = String(Number(document.body.dataset.events || 0) + 1);
  }

  // ---- drawing the state

  function apply(state) {
    const fresh = state.generation !== generation;
    if (fresh) {
      generation = state.generation;
      trace = [];
      if (state.traceFrom !== 0) {
        enqueue({path: '/state'});
        return;
      }
    } else if (state.traceFrom !== trace.length) {
      trace = trace.slice(0, state.traceFrom);
    }
    trace.push(...state.trace);
    lastState = state;
    viewport.style.width = (state.screen.width + 2) + 'px';
    viewport.style.height = (state.screen.height + 2) + 'px';
    viewport.innerHTML = state.svg;
    renderTrace();
    const output = $('output');
    output.textContent = state.output;
    output.scrollTop = output.scrollHeight;
    renderList($('recent'), state.recentCommands.map((r) => r.label + ': ' + r.command));
    renderList($('undo'), state.undo);
    $('delay-value').textContent = state.optionBoxDelay === null
      ? 'no haloDeck tool' : 'tool: ' + state.optionBoxDelay + ' s';
    // A fresh simulator's delay is what its menu scripts set.
    if (fresh && state.optionBoxDelay !== null) $('delay').value = String(state.optionBoxDelay);
    renderStatus();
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

  function renderTrace() {
    const list = $('trace');
    list.replaceChildren();
    list.start = trace.length;
    const oldest = Math.max(0, trace.length - TRACE_SHOWN);
    for (let i = trace.length - 1; i >= oldest; --i) {
      const e = trace[i];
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
      list.append(li);
    }
    if (oldest > 0) {
      const more = document.createElement('li');
      more.className = 'more';
      more.textContent = oldest + ' older entries not listed';
      list.append(more);
    }
  }

  function renderList(list, items) {
    list.replaceChildren(...items.map((text) => {
      const li = document.createElement('li');
      li.textContent = text;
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
      if (!s.menus.ok && s.menus.error) addProblem(status, 'menu scripts: ' + s.menus.error);
    }
    if (problem) addProblem(status, problem);
  }

  function addProblem(status, text) {
    const span = document.createElement('span');
    span.className = 'problem';
    span.textContent = ' · ' + text;
    status.append(span);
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

  function event(type) {
    enqueue({path: '/event', type, body: {type, x: where.x, y: where.y, button: down.button}});
  }

  function finish() {
    event('release');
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
    event('press');
    holdTimer = setInterval(() => {
      if (down && performance.now() - lastMove >= HOLD_EVERY_MS) event('hold');
    }, HOLD_EVERY_MS);
  });

  viewport.addEventListener('pointermove', (e) => {
    if (!down || e.pointerId !== down.id) return;
    if (!(e.buttons & down.mask)) {  // let go outside what the page could see
      finish();
      return;
    }
    const p = position(e);
    if (p.x === where.x && p.y === where.y) return;
    where = p;
    lastMove = performance.now();
    event('drag');
  });

  viewport.addEventListener('pointerup', (e) => {
    if (!down || e.pointerId !== down.id || BUTTONS[e.button]?.button !== down.button) return;
    where = position(e);
    finish();
  });

  viewport.addEventListener('pointercancel', (e) => {
    if (down && e.pointerId === down.id) finish();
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
