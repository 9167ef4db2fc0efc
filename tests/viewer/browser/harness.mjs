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

// Resolves once every request the page made has been answered.
export async function idle(page) {
  await page.waitForFunction(() => document.body.dataset.pending === '0', null, WAIT);
}
