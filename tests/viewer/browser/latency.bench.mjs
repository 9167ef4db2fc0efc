// How closely the viewer page keeps up with the mouse, on a fresh session and after
// 1,000 and 2,000 earlier gestures, against a floor measured in the same run.
//
// At each age, 600 pointer events of real gestures are made with the mouse in
// headless Chromium (a press, a rest that lays the ring out, a drag out onto an
// icon at 125 moves a second, a rest, a release; some into the sub-menu, some with
// the middle button), and for each event answered:
//
//   on the page   from the mouse event to its answer being on the page (for a drag
//                 that stood in for several moves, from the first of them)
//   drawn         from the mouse event to the end of the frame that shows it
//   simulator     the simulator's own time on the call
//
// and, to tell where the time goes, the time until the call was sent (waiting
// for the one before it), from sending it to having its answer, and from there to
// the answer on the page. The earlier gestures are quick flicks onto the Cube
// icon, each running its command: every one makes an object and adds to the
// output, the recent-command queue, the undo record and the trace. They are sent
// by HTTP; the page takes in what they added before the next measurement.
//
// The floor (floor.mjs) is a server with no simulator that serves the viewer's
// own page, in a second page of the same browser, and answers its calls at once
// with the answers the viewer's page has had, in turn; the same gestures are made
// on it with the same measurement, a gesture on the viewer's page, then one on the
// floor's, and so on, so that each age is set against a floor measured under the
// same load of the machine.
//
// It reports the median (p50), the 99th percentile (p99) and the largest of each,
// and for each age the ratio viewer / its floor, against the goals: p99 under 16.7 ms
// (a frame at 60 Hz) at every age, p99 at most 1.5 times the floor's and p50 at
// most 1.2 times. It never fails on the figures: they depend on the machine.
//
//   HALODECK_SIM=build/default/tools/halodeck-sim HALODECK_CHROMIUM=$(command -v chromium) \
//     node --test tests/viewer/browser/latency.bench.mjs
//
// (tools/bench-viewer runs it on a Release build.) HALODECK_LATENCY_TRACE=FILE
// writes a performance trace of the browser during the run after 2,000 gestures,
// for chrome://tracing or the DevTools performance panel.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {openViewer, flicksByHttp, idle, WAIT} from './harness.mjs';
import {startFloor} from './floor.mjs';

// Enough that the 99th percentile is not one unlucky frame: the sixth slowest.
const EVENTS = 600;
const MOVE_EVERY_MS = 8;
// The session's ages measured, in earlier gestures (HALODECK_LATENCY_AGES="0,1000,2000").
const AGES = (process.env.HALODECK_LATENCY_AGES || '0,1000,2000').split(',').map(Number);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function percentile(sorted, p) {
  if (!sorted.length) return NaN;
  const rank = Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1);
  return sorted[Math.max(0, rank)];
}

function summary(values) {
  const sorted = values.filter((v) => v !== null && Number.isFinite(v)).sort((a, b) => a - b);
  return {
    n: sorted.length,
    median: percentile(sorted, 50),
    p99: percentile(sorted, 99),
    max: sorted[sorted.length - 1],
  };
}

const ms = (v) => (Number.isFinite(v) ? v.toFixed(2) + ' ms' : '-');

const line = (x0, y0, x1, y1, steps) =>
  Array.from({length: steps + 1}, (_, i) =>
    [Math.round(x0 + ((x1 - x0) * i) / steps), Math.round(y0 + ((y1 - y0) * i) / steps)]);

// Where the screen's top-left corner is on the page.
async function screenOrigin(page) {
  await page.waitForSelector('#viewport svg', WAIT);
  const box = await page.locator('#viewport svg').boundingBox();
  return {x: box.x, y: box.y};
}

// The gestures made on one page, one at a time, and what the page's timings say
// of the first EVENTS pointer events they made.
async function gesturesOn(page, origin, label) {
  // Isolated, the page has the browser's clock in microseconds, not in tenths of a
  // millisecond.
  assert.ok(await page.evaluate(() => crossOriginIsolated), `${label}: the page is isolated`);
  const answered = () => page.evaluate(() => window.viewerTimings.length);
  const start = await answered();
  let mouseEvents = 0;
  let gestures = 0;
  const at = (x, y) => [origin.x + x, origin.y + y];

  // One gesture: press at the centre, rest, drag along `path` one point every
  // MOVE_EVERY_MS, rest, let go.
  async function gesture(path, button) {
    const [cx, cy] = path[0];
    await page.mouse.move(...at(cx, cy));
    await page.mouse.down({button});
    mouseEvents += 1;
    await sleep(120);  // two holds: the ring is laid out
    for (const [x, y] of path.slice(1)) {
      await page.mouse.move(...at(x, y));
      mouseEvents += 1;
      await sleep(MOVE_EVERY_MS);
    }
    await sleep(110);
    await page.mouse.up({button});
    mouseEvents += 1;
    gestures += 1;
    await idle(page);
  }
  const kindsOfGesture = [
    () => gesture(line(500, 400, 540, 400, 12), 'left'),              // Cube, to the right
    () => gesture(line(500, 400, 500, 340, 15), 'left'),              // Sphere, up
    () => gesture([...line(500, 300, 500, 360, 15),                    // into the sub-menu
                   ...line(500, 360, 500, 300, 15).slice(1)], 'left'), // and up to Cone
    () => gesture(line(500, 400, 460, 400, 12), 'middle'),            // a tool, to the left
  ];
  return {
    // Makes the next gesture, unless EVENTS have been answered; false then.
    async next() {
      if ((await answered()) - start >= EVENTS) return false;
      // The page in front takes the mouse: the other's button would stay down.
      await page.bringToFront();
      await kindsOfGesture[gestures % kindsOfGesture.length]();
      return true;
    },
    async results() {
      const timings = await page.evaluate(() => window.viewerTimings);
      const events = timings.slice(start, start + EVENTS);
      // The run itself must have worked; the figures are only reported.
      assert.equal(events.length, EVENTS, label);
      // Events were answered in the order they were made.
      for (let i = 1; i < events.length; ++i) assert.ok(events[i].seq > events[i - 1].seq, label);
      const kinds = {};
      for (const t of events) kinds[t.type] = (kinds[t.type] || 0) + 1;
      const via = {};
      for (const t of events) via[t.via] = (via[t.via] || 0) + 1;
      return {
        label,
        gestures,
        mouseEvents,
        kinds,
        via,
        coalesced: events.reduce((n, t) => n + t.coalesced, 0),
        onPage: summary(events.map((t) => t.shown - t.at)),
        drawn: summary(events.map((t) => (t.painted === null ? null : t.painted - t.at))),
        waited: summary(events.map((t) => t.sent - t.at)),
        request: summary(events.map((t) => t.answered - t.sent)),
        drawing: summary(events.map((t) => t.shown - t.answered)),
        simulator: summary(events.map((t) => t.server)),
        slowest: [...events].sort((a, b) => (b.shown - b.at) - (a.shown - a.at)).slice(0, 5),
      };
    },
  };
}

// One age: the same gestures on the viewer's page and on the floor's, in turn, one
// gesture each, so that both are measured under the same load of the machine.
async function measureSideBySide(viewerPage, viewerOrigin, floorPage, floorOrigin, label) {
  const viewer = await gesturesOn(viewerPage, viewerOrigin, label);
  const floor = await gesturesOn(floorPage, floorOrigin, 'its floor');
  for (let going = true; going;) {
    const a = await viewer.next();
    const b = await floor.next();
    going = a || b;
  }
  const r = await viewer.results();
  r.floor = await floor.results();
  return r;
}

function report(r) {
  const rows = [
    ['on the page', r.onPage], ['drawn', r.drawn],
    ['... of which, until the call was sent', r.waited],
    ['... of which, the call and its answer', r.request],
    ['... of which, putting the answer on the page', r.drawing],
    ['the simulator\'s own time', r.simulator],
  ].map(([name, s]) => `| ${name} | ${s.n} | ${ms(s.median)} | ${ms(s.p99)} | ${ms(s.max)} |`);
  console.log([
    '',
    `${r.label}: ${EVENTS} pointer events answered ` +
      `(${Object.entries(r.kinds).map(([k, n]) => `${n} ${k}`).join(', ')}),`,
    `from ${r.mouseEvents} mouse events of ${r.gestures} gestures and the holds of the rests; ` +
      `${r.coalesced} moves taken up by a later drag;`,
    `sent ${Object.entries(r.via).map(([k, n]) => `${n} by ${k}`).join(', ')}`,
    '',
    '| from the mouse event to | events | median | 99th percentile | largest |',
    '|---|---:|---:|---:|---:|',
    ...rows,
    '',
    'the slowest: ' + r.slowest.map((t) =>
      `${t.type} ${ms(t.shown - t.at)} (waited ${ms(t.sent - t.at)}, call ${ms(t.answered - t.sent)}, ` +
      `on the page ${ms(t.shown - t.answered)}, simulator ${ms(t.server)})`).join('; '),
  ].join('\n'));
}

test('latency of the page: fresh, after 1,000 and 2,000 gestures, and the floor', async () => {
  const viewer = await openViewer();
  const {page, origin} = viewer;
  let floor = null;
  // What the floor answers: the state before the runs, then every answer the
  // viewer's page has had on its socket since, as they come.
  const replay = [];
  let recording = false;
  let caughtUp = [];  // the viewer page's answers while it takes in earlier gestures
  page.on('websocket', (ws) => ws.on('framereceived', (f) => {
    (recording ? replay : caughtUp).push(String(f.payload));
  }));
  try {
    // The page anew, so that its socket is one whose answers are recorded.
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.pending === '0', null, WAIT);
    // A long option-box delay keeps the rests from bringing up option boxes.
    await page.fill('#delay', '60');
    await page.click('#delay-set');
    await idle(page);

    // The state as the page has it just before the runs: the floor's first answer,
    // to the floor page's first call. From there the floor's page is given what
    // the viewer's was, in the same order, and so stays in step with what it drew.
    const before = await page.evaluate(async () => (await fetch('/state?view=page')).text());
    replay.push(`{"id":0,"status":200,"sim":0,"answer":${before}}`);
    recording = true;
    floor = await startFloor(replay);
    const floorPage = await viewer.browser.newPage();
    await floorPage.goto(floor.url);
    await floorPage.waitForFunction(() => document.body.dataset.pending === '0', null, WAIT);
    const floorOrigin = await screenOrigin(floorPage);
    const results = [];
    let made = 0;  // gestures made so far
    for (const age of AGES) {
      if (age > made) {
        recording = false;
        caughtUp = [];
        await flicksByHttp(page, age - made, [540, 400]);  // onto Cube
        made = age;
        // The floor's page takes in the same answers the same way, before the
        // measurement as the viewer's did, and goes on from there.
        floor.skipTo(replay.length);
        replay.push(...caughtUp);
        await floorPage.bringToFront();
        await floorPage.click('#delay-set');
        await idle(floorPage);
        floor.skipTo(replay.length);
        recording = true;
      }
      const tracing = age === AGES[AGES.length - 1] && process.env.HALODECK_LATENCY_TRACE;
      let cdp = null;
      if (tracing) {
        cdp = await page.context().newCDPSession(page);
        await cdp.send('Tracing.start', {
          transferMode: 'ReturnAsStream',
          traceConfig: {includedCategories: ['devtools.timeline', 'v8.execute', 'blink',
                                             'disabled-by-default-devtools.timeline']},
        });
      }
      const r = await measureSideBySide(page, origin, floorPage, floorOrigin, age === 0
        ? 'fresh session' : `after ${age.toLocaleString('en')} earlier gestures`);
      if (cdp) {
        const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
        await cdp.send('Tracing.end');
        const {stream} = await done;
        let text = '';
        for (;;) {
          const chunk = await cdp.send('IO.read', {handle: stream});
          text += chunk.base64Encoded ? Buffer.from(chunk.data, 'base64').toString() : chunk.data;
          if (chunk.eof) break;
        }
        writeFileSync(process.env.HALODECK_LATENCY_TRACE, text);
      }
      made += r.gestures;
      report(r);
      report(r.floor);
      results.push(r);
    }
    const lengths = await page.evaluate(async () =>
      (await fetch('/state?view=page&since=trace:999999999,output:999999999999,' +
                   'recentCommands:999999999,undo:999999999')).json());
    console.log(`\nthe session after the runs: ${made} gestures, ${lengths.undoLength} commands ` +
                `run with undo, ${lengths.traceLength} plug-in calls traced, ` +
                `${lengths.outputLength} bytes of output; kept: the newest 1,000 of each`);

    const ratio = (a, b) => (a / b).toFixed(2);
    const rows = results.map(({label, onPage, simulator, floor: {onPage: f}}) =>
      `| ${label} | ${ms(onPage.median)} | ${ms(onPage.p99)} | ${ms(onPage.max)} | ` +
      `${ms(f.median)} | ${ms(f.p99)} | ${ratio(onPage.median, f.median)} | ` +
      `${ratio(onPage.p99, f.p99)} | ${ms(simulator.median)} | ${ms(simulator.p99)} |`);
    const goals = results.map(({label, onPage, floor: {onPage: f}}) =>
      `${label}: p99 under 16.7 ms ${onPage.p99 < 16.7 ? 'met' : 'NOT met'}, ` +
      `p99 at most 1.5 times the floor's ${onPage.p99 <= 1.5 * f.p99 ? 'met' : 'NOT met'}, ` +
      `p50 at most 1.2 times ${onPage.median <= 1.2 * f.median ? 'met' : 'NOT met'}`);
    console.log([
      '',
      'from the mouse event to its answer on the page, each age against the floor ' +
        'measured beside it, gesture by gesture:',
      '',
      '| session | p50 | p99 | largest | floor p50 | floor p99 | p50 / floor | p99 / floor | ' +
        'simulator p50 | simulator p99 |',
      '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|',
      ...rows,
      '',
      ...goals,
      '',
    ].join('\n'));
  } finally {
    if (floor) floor.close();
    await viewer.close();
  }
});
