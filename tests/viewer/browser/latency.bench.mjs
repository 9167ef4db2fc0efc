// How closely the viewer page keeps up with the mouse: 300 pointer events of real
// gestures made with the mouse in headless Chromium (a press, a rest that lays the
// ring out, a drag out onto an icon at 125 moves a second, a rest, a release; some
// into the sub-menu, some with the middle button), and for each event answered:
//
//   on the page   from the mouse event to its answer being on the page (for a drag
//                 that stood in for several moves, from the first of them)
//   drawn         from the mouse event to the end of the frame that shows it
//   simulator     the simulator's own time on the call
//
// and, to tell where the time goes, the time until the call was sent (waiting
// for the one before it), from sending it to having its answer, and from there to
// the answer on the page.
//
// It reports the median, the 99th percentile and the largest of each, against the
// goal of a median under 8 ms and a 99th percentile under 16.7 ms (a frame at
// 60 Hz). It never fails on the figures: they depend on the machine.
//
//   HALODECK_SIM=build/default/tools/halodeck-sim HALODECK_CHROMIUM=$(command -v chromium) \
//     node --test tests/viewer/browser/latency.bench.mjs
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {openViewer, idle} from './harness.mjs';

const EVENTS = 300;
const MOVE_EVERY_MS = 8;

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

test('latency of the page: 300 pointer events of real gestures', async () => {
  const viewer = await openViewer();
  const {page, origin} = viewer;
  try {
    // A long option-box delay keeps the rests from bringing up option boxes.
    await page.fill('#delay', '60');
    await page.click('#delay-set');
    await idle(page);
    const answered = () => page.evaluate(() => window.viewerTimings.length);
    const start = await answered();
    let mouseEvents = 0;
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
      await idle(page);
    }
    const line = (x0, y0, x1, y1, steps) =>
      Array.from({length: steps + 1}, (_, i) =>
        [Math.round(x0 + ((x1 - x0) * i) / steps), Math.round(y0 + ((y1 - y0) * i) / steps)]);

    const gestures = [
      () => gesture(line(500, 400, 540, 400, 12), 'left'),              // Cube, to the right
      () => gesture(line(500, 400, 500, 340, 15), 'left'),              // Sphere, up
      () => gesture([...line(500, 300, 500, 360, 15),                    // into the sub-menu
                     ...line(500, 360, 500, 300, 15).slice(1)], 'left'), // and up to Cone
      () => gesture(line(500, 400, 460, 400, 12), 'middle'),            // a tool, to the left
    ];
    for (let i = 0; (await answered()) - start < EVENTS; ++i) await gestures[i % gestures.length]();

    const timings = await page.evaluate(() => window.viewerTimings);
    const events = timings.slice(start, start + EVENTS);
    const onPage = summary(events.map((t) => t.shown - t.at));
    const drawn = summary(events.map((t) => (t.painted === null ? null : t.painted - t.at)));
    const simulator = summary(events.map((t) => t.server));
    const waited = summary(events.map((t) => t.sent - t.at));
    const request = summary(events.map((t) => t.answered - t.sent));
    const drawing = summary(events.map((t) => t.shown - t.answered));
    const kinds = {};
    for (const t of events) kinds[t.type] = (kinds[t.type] || 0) + 1;
    const coalesced = events.reduce((n, t) => n + t.coalesced, 0);
    const via = {};
    for (const t of events) via[t.via] = (via[t.via] || 0) + 1;

    const rows = [
      ['on the page', onPage], ['drawn', drawn],
      ['... of which, until the call was sent', waited],
      ['... of which, the call and its answer', request],
      ['... of which, putting the answer on the page', drawing],
      ['the simulator\'s own time', simulator],
    ].map(([name, s]) => `| ${name} | ${s.n} | ${ms(s.median)} | ${ms(s.p99)} | ${ms(s.max)} |`);
    console.log([
      '',
      `${EVENTS} pointer events answered (${Object.entries(kinds).map(([k, n]) => `${n} ${k}`).join(', ')}),`,
      `from ${mouseEvents} mouse events and the holds of the rests; ${coalesced} moves taken up by a later drag;`,
      `sent ${Object.entries(via).map(([k, n]) => `${n} by ${k}`).join(', ')}`,
      '',
      '| from the mouse event to | events | median | 99th percentile | largest |',
      '|---|---:|---:|---:|---:|',
      ...rows,
      '',
      `goal: median under 8 ms (${onPage.median < 8 ? 'met' : 'not met'}), ` +
        `99th percentile under 16.7 ms (${onPage.p99 < 16.7 ? 'met' : 'not met'}), on the page`,
      '',
    ].join('\n'));
    // The run itself must have worked; the figures are only reported.
    assert.equal(events.length, EVENTS);
    // Events were answered in the order they were made.
    for (let i = 1; i < events.length; ++i) assert.ok(events[i].seq > events[i - 1].seq);
  } finally {
    await viewer.close();
  }
});
