// The viewer page in headless Chromium: a person's gestures with the mouse, on the
// example menus, run the icons' commands.
//
// Needs HALODECK_SIM (the halodeck-sim program) and HALODECK_CHROMIUM (the browser);
// CTest sets both (see harness.mjs). Waits are for things to appear on the page, each with a
// generous limit; nothing here depends on how fast it runs, except that a gesture
// that picks an icon ends within the second after which the edit wheel would come up
// (see release()).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync, writeFileSync, copyFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {openViewer, viewerForTests, win, control, idle as pageIdle, WAIT} from './harness.mjs';
import {startFloor} from './floor.mjs';

let viewer;
let page;
let origin;  // the screen's top-left corner on the page

viewerForTests([], (v) => {
  viewer = v;
  ({page, origin} = v);
});

// ---- reading the screen

async function idle() {
  await pageIdle(page);
}

async function windowBox(name) {
  const w = page.locator(win(name));
  const [top, left] = await Promise.all([w.getAttribute('data-top'), w.getAttribute('data-left')]);
  return {top: Number(top), left: Number(left)};
}

// The icon shown in a slot window: the visible icon button drawn inside it.
async function iconIn(slotWindow) {
  const icon = page.locator(`${win(slotWindow)} [data-type="iconTextButton"]`);
  await icon.waitFor(WAIT);
  return {
    name: await icon.getAttribute('data-control'),
    label: await icon.getAttribute('data-label'),
    command: await icon.getAttribute('data-command'),
  };
}

async function ringOnScreen() {
  return page.locator('#viewport [data-window^="OVK_ContainerWindow"], ' + win('OVKActiveWindow') +
                      ', ' + win('InfoTextWindow') + ', ' + win('OVKEditWheelWindow')).count();
}

// ---- the mouse, in screen pixels

async function moveTo(x, y) {
  await page.mouse.move(origin.x + x, origin.y + y);
  await idle();
}

async function press(x, y, button = 'left') {
  await page.mouse.move(origin.x + x, origin.y + y);
  await page.mouse.down({button});
}

// Lets go over the highlighted icon. While the pointer rests, hold events come every
// 50 ms, and one more than a second after the press brings up the edit wheel, whose
// release runs nothing away from the centre; a last small drag closes it, and the
// button goes up right after it.
async function release(x, y, button = 'left') {
  await page.mouse.move(origin.x + x + 1, origin.y + y);
  await page.mouse.up({button});
  await idle();
}

async function reload() {
  await page.click('#reload');
  await idle();
  assert.equal(await ringOnScreen(), 0);
}

async function expectHighlight(slotWindow, icon) {
  await page.waitForSelector(win('OVKActiveWindow'), WAIT);
  await page.waitForSelector(`${control('InfoTextWindowTextButton')}[data-overlay-label="${icon.label}"]`,
                             WAIT);
  // The frame stands just up and left of the slot window's corner.
  const frame = await windowBox('OVKActiveWindow');
  const slot = await windowBox(slotWindow);
  assert.ok(slot.left - frame.left >= 2 && slot.left - frame.left <= 3, JSON.stringify({frame, slot}));
  assert.ok(slot.top - frame.top >= 2 && slot.top - frame.top <= 3, JSON.stringify({frame, slot}));
}

async function output() {
  return page.locator('#output').textContent();
}

// ---- gestures

test('a slot: hold, move onto it, see it highlighted with its label, let go to run it', async () => {
  await reload();
  // A long option-box delay keeps the rest on Cube from bringing up its option box.
  await page.fill('#delay', '60');
  await page.click('#delay-set');
  await idle();
  assert.match(await page.locator('#delay-value').textContent(), /\b60\b/);

  await press(500, 400);
  await page.waitForSelector(win('OVK_ContainerWindow2'), WAIT);  // a hold laid the ring out
  const cube = await iconIn('OVK_ContainerWindow2');
  await moveTo(520, 400);  // the first drag of a press is only noted
  await moveTo(540, 400);
  await expectHighlight('OVK_ContainerWindow2', cube);
  const before = await output();
  await release(540, 400);

  // The example menu's Cube icon runs "OVKDemo_Run cube", which prints "ran cube".
  assert.equal((await output()).slice(before.length), 'ran cube\n');
  assert.equal(await page.locator('#undo li').last().textContent(), cube.command);
  assert.match(await page.locator('#recent li').last().textContent(), /^OVK: /);
  assert.equal(await ringOnScreen(), 0);
  // The plug-in's calls, newest last: the command, run with undo on, below the
  // press's reading of the menu.
  const trace = await page.locator('#trace li').allTextContents();
  const ran = trace.lastIndexOf('exec[undo] ' + cube.command);
  const read = trace.findLastIndex((t) => t.includes('$gOVK_main'));
  assert.ok(read >= 0 && ran > read, JSON.stringify(trace.slice(-40)));
  // Each answer brought only what the page lacked, and the page lists each log as
  // the whole state has it, once.
  const whole = await page.evaluate(async () => (await fetch('/state')).json());
  assert.equal(await output(), whole.output);
  assert.deepEqual(await page.locator('#undo li').allTextContents(), whole.undo);
  assert.deepEqual(await page.locator('#recent li').allTextContents(),
                   whole.recentCommands.map((r) => r.label + ': ' + r.command));
});

test('a sub-menu: move out over its icon, then pick an icon of the sub-menu', async () => {
  await reload();
  await press(500, 300);
  await page.waitForSelector(win('OVK_ContainerWindow4'), WAIT);
  const more = await iconIn('OVK_ContainerWindow4');
  const top = await iconIn('OVK_ContainerWindow0');
  await moveTo(500, 330);
  await moveTo(500, 360);  // 60 pixels down over "More shapes": the sub-menu opens here
  // The ring is laid out anew around (500, 360) with the sub-menu's icons.
  await page.waitForFunction(([sel, name]) => {
    const icon = document.querySelector(sel + ' [data-type="iconTextButton"]');
    return icon !== null && icon.getAttribute('data-control') !== name;
  }, [win('OVK_ContainerWindow0'), top.name], WAIT);
  assert.deepEqual(await windowBox('OVK_ContainerWindow0'), {top: 360 - 80, left: 500 - 16});
  const cone = await iconIn('OVK_ContainerWindow0');
  assert.notEqual(cone.name, more.name);
  await moveTo(500, 300);  // 60 pixels up from the sub-menu's centre: its slot 0
  await expectHighlight('OVK_ContainerWindow0', cone);
  const before = await output();
  await release(500, 300);

  // The sub-menu's Cone icon runs "OVKDemo_Run cone".
  assert.equal((await output()).slice(before.length), 'ran cone\n');
  assert.equal(await page.locator('#undo li').last().textContent(), cone.command);
  assert.equal(await ringOnScreen(), 0);
});

test('the edit wheel: rest past a second, move up onto "edit", let go', async () => {
  await reload();
  await press(500, 400);
  await page.waitForSelector(win('OVK_ContainerWindow0'), WAIT);
  await page.waitForSelector(win('OVKEditWheelWindow'), WAIT);  // a second after the press
  const wheel = await windowBox('OVKEditWheelWindow');
  assert.deepEqual(wheel, {top: 400 - 22, left: 500 - 20});
  await moveTo(500, 394);
  await moveTo(500, 388);  // 12 pixels up
  await page.waitForSelector(`${control('OVKEditButton')}[data-value="1"]`, WAIT);
  assert.equal(await page.locator(control('OVKLinkButton')).getAttribute('data-value'), '0');
  const before = await output();
  await page.mouse.up();
  await idle();

  // The edit choice calls the menu scripts' popUpEditMarkingMenu with the menu on show.
  assert.equal((await output()).slice(before.length), 'popUpEditMarkingMenu: edit the menu main\n');
  assert.equal(await ringOnScreen(), 0);
});

test('a failing menu script is shown in a panel that wraps inside the page, until a reload mends it', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'halodeck-viewer-problems-'));
  const menus = join(dir, 'menus.mel');
  const long = 'aVeryLongProcedureNameThatGoesOnAndOn'.repeat(6);
  writeFileSync(menus, 'print "start\\n";\n' + long + ' 1 2 3;\n');
  // The example menus copied there below find their images where they are.
  const icons = fileURLToPath(new URL('../../../examples/icons', import.meta.url));
  const broken = await openViewer(['--icons', icons, menus]);
  try {
    const p = broken.page;
    await p.waitForSelector('#problems:not([hidden])', WAIT);
    const line = await p.locator('#problem-list li').first().textContent();
    assert.ok(line.startsWith(menus + ':2: error: '), line);
    assert.ok(line.includes(long), line);
    // The panel stays inside the page: no wider than the window, no sideways scrolling.
    const widths = await p.evaluate(() => ({
      panel: document.getElementById('problems').getBoundingClientRect().right,
      page: document.documentElement.clientWidth,
      scroll: document.documentElement.scrollWidth,
    }));
    assert.ok(widths.panel <= widths.page, JSON.stringify(widths));
    assert.ok(widths.scroll <= widths.page, JSON.stringify(widths));
    // The terminal had it too.
    assert.ok(broken.stderr().includes(menus + ':2: error: '), broken.stderr());

    // Mended, a reload clears it.
    copyFileSync(new URL('../../../examples/menus/haloDeckMenus.mel', import.meta.url), menus);
    await p.click('#reload');
    await pageIdle(p);
    assert.equal(await p.locator('#problems').isHidden(), true);
  } finally {
    await broken.close();
    rmSync(dir, {recursive: true, force: true});
  }
});

test('events are answered in the order they were made', async () => {
  await reload();
  const start = await page.evaluate(() => window.viewerTimings.length);
  await page.mouse.move(origin.x + 500, origin.y + 400);
  await page.mouse.down();
  // A burst of moves with no wait between them, then a rest, then more.
  for (let i = 1; i <= 30; ++i) await page.mouse.move(origin.x + 500 + i, origin.y + 400);
  await page.waitForFunction((n) => window.viewerTimings.slice(n).some((t) => t.type === 'hold'),
                             start, WAIT);
  for (let i = 1; i <= 10; ++i) await page.mouse.move(origin.x + 530, origin.y + 400 - i);
  await page.mouse.up();
  await idle();
  const events = (await page.evaluate(() => window.viewerTimings)).slice(start);
  const order = events.map((t) => t.type);
  assert.equal(order[0], 'press');
  assert.equal(order[order.length - 1], 'release');
  for (let i = 1; i < events.length; ++i) {
    assert.ok(events[i].seq > events[i - 1].seq, JSON.stringify(order));
    // An answer never comes before one of an event the page took earlier.
    assert.ok(events[i].answered >= events[i - 1].answered,
              JSON.stringify(events.slice(i - 1, i + 1)));
  }
  // The mouse's own events keep the order the browser made them in. (A hold is the
  // page's timer, stamped when it fires: the browser may hand over a move made just
  // before it only after it, as it lines moves up with its frames.)
  const mouse = events.filter((t) => t.type !== 'hold');
  for (let i = 1; i < mouse.length; ++i) {
    assert.ok(mouse[i].at >= mouse[i - 1].at, JSON.stringify(mouse.slice(i - 1, i + 1)));
  }
  // The cursor ends where the mouse let go.
  const cursor = page.locator('#viewport g.cursor');
  assert.equal(await cursor.getAttribute('data-x'), '530');
  assert.equal(await cursor.getAttribute('data-y'), '390');
  // All of them went over the page's socket.
  assert.deepEqual([...new Set(events.map((t) => t.via))], ['socket']);
});

test('a browser without sockets sends the events over HTTP and runs the icon alike', async () => {
  await reload();
  await page.fill('#delay', '60');
  await page.click('#delay-set');
  await idle();
  const plain = await viewer.browser.newPage();
  try {
    await plain.addInitScript(() => { delete window.WebSocket; });
    await plain.goto(page.url());
    await plain.waitForSelector('#viewport svg', WAIT);
    const box = await plain.locator('#viewport svg').boundingBox();
    const at = (x, y) => [box.x + x, box.y + y];
    await plain.mouse.move(...at(500, 400));
    await plain.mouse.down();
    await plain.waitForSelector(win('OVK_ContainerWindow2'), WAIT);
    // Each move answered before the next, so that none is taken up by a later one
    // (the first drag of a press is only noted).
    for (const x of [520, 540]) {
      await plain.mouse.move(...at(x, 400));
      await pageIdle(plain);
    }
    await plain.waitForSelector(win('OVKActiveWindow'), WAIT);
    await plain.mouse.move(...at(541, 400));
    await plain.mouse.up();
    await pageIdle(plain);
    assert.match(await plain.locator('#output').textContent(), /ran cube\n$/);
    const events = await plain.evaluate(() => window.viewerTimings);
    assert.ok(events.length >= 4, JSON.stringify(events));
    assert.deepEqual([...new Set(events.map((t) => t.via))], ['http']);
  } finally {
    await plain.close();
  }
});

test('a window sent by name alone that the page has not drawn makes the page ask for the whole screen', async () => {
  // Answers made up from a real one and served in turn by a server of the
  // benchmark's kind: an empty screen, then a window by name alone, then whole.
  const base = await page.evaluate(async () => (await fetch('/state?view=page')).json());
  const probe = '<g class="window" data-window="Probe" transform="translate(10,10)">' +
                '<rect width="40" height="30" fill="#fff"/></g>';
  const answer = (revision, windows) => JSON.stringify({
    id: 0, status: 200, sim: 0,
    answer: {...base, pictureRevision: revision, picture: {...base.picture, windows}},
  });
  const floor = await startFloor([
    answer(1, []), answer(2, [{name: 'Probe'}]), answer(2, [{name: 'Probe', svg: probe}]),
  ], 2);
  const other = await viewer.browser.newPage();
  try {
    await other.goto(floor.url);
    await other.waitForFunction(() => document.body.dataset.pending === '0', null, WAIT);
    assert.equal(await other.locator(win('Probe')).count(), 0);
    await other.click('#delay-set');
    await other.waitForSelector(win('Probe'), WAIT);
    await other.waitForFunction(() => document.body.dataset.pending === '0', null, WAIT);
    assert.equal(await other.locator(win('Probe')).count(), 1);
  } finally {
    await other.close();
    floor.close();
  }
});
