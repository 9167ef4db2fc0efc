// Starts halodeck-sim's viewer and a headless Chromium on its page, for the browser
// tests and the latency benchmark.
//
// Needs HALODECK_SIM (the halodeck-sim program) and HALODECK_CHROMIUM (the browser);
// CTest sets both.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before} from 'node:test';
import {chromium} from 'playwright-core';

export const WAIT = {timeout: 30000};

// {page, origin, close()}: origin is the screen's top-left corner on the page.
// `args` go to halodeck-sim after --serve --port 0.
export async function openViewer(args = []) {
  const sim = process.env.HALODECK_SIM;
  const executablePath = process.env.HALODECK_CHROMIUM;
  assert.ok(sim, 'HALODECK_SIM must name the halodeck-sim program');
  assert.ok(executablePath, 'HALODECK_CHROMIUM must name the chromium program');
  const server = spawn(sim, ['--serve', '--port', '0', ...args],
                       {stdio: ['ignore', 'pipe', 'pipe']});
  let stderr = '';
  server.stderr.on('data', (chunk) => { stderr += chunk; });
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('no address from halodeck-sim: ' + seen)),
                             WAIT.timeout);
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve(m[0]);
      }
    });
    server.on('exit', (code) => reject(new Error('halodeck-sim stopped: ' + code + ' ' + seen +
                                                 stderr)));
  });
  const profile = mkdtempSync(join(tmpdir(), 'halodeck-viewer-chromium-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: {width: 1600, height: 1000},
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const page = browser.pages()[0] || await browser.newPage();
  await page.goto(url);
  await page.waitForSelector('#viewport svg', WAIT);
  const box = await page.locator('#viewport > svg').boundingBox();
  return {
    page,
    browser,
    origin: {x: box.x, y: box.y},
    stderr: () => stderr,
    async close() {
      await browser.close();
      server.kill();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// For a test file: opens the viewer before its tests, hands it to `opened`, and closes
// it after them.
export function viewerForTests(args, opened) {
  let viewer;
  before(async () => {
    viewer = await openViewer(args);
    opened(viewer);
  });
  after(async () => {
    if (viewer) await viewer.close();
  });
}

// Selectors of a window and of a control drawn on the page.
export const win = (name) => `#viewport [data-window="${name}"]`;
export const control = (name) => `#viewport [data-control="${name}"]`;

// Resolves once every request the page made has been answered.
export async function idle(page) {
  await page.waitForFunction(() => document.body.dataset.pending === '0', null, WAIT);
}

// Flicks from (500, 400) to `to`, `count` of them, made by HTTP as another program
// would: quicker than the mouse (a mouse event waits for the browser's next frame).
// Each call asks for none of the logs, so that its answer stays small; the page then
// asks for what it lacks, once, by a call of its own (setting the delay again), as
// after any change that another program made.
export async function flicksByHttp(page, count, to) {
  const noLogs = 'trace:999999999,output:999999999999,recentCommands:999999999,undo:999999999';
  const url = new URL('/event?view=page&since=' + noLogs, page.url());
  const [x, y] = to;
  const half = [Math.round((500 + x) / 2), Math.round((400 + y) / 2)];
  const steps = [['press', 500, 400], ['drag', ...half], ['drag', x, y], ['release', x, y]];
  for (let i = 0; i < count; ++i) {
    for (const [type, sx, sy] of steps) {
      const res = await fetch(url, {
        method: 'POST',
        headers: {'Content-Type': 'application/json'},
        body: JSON.stringify({type, x: sx, y: sy, button: 'left'}),
      });
      assert.equal(res.status, 200, await res.text());
    }
  }
  await page.click('#delay-set');
  await idle(page);
}
