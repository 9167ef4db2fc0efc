// The viewer page's panels in headless Chromium, on the quick-start menu: the scene
// panel after each gesture, problems apart from notes, and the list of the plug-in's
// calls staying on its newest entries until the user scrolls back.
//
// Needs HALODECK_SIM and HALODECK_CHROMIUM, as viewer.test.mjs (see harness.mjs).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {openViewer, viewerForTests, win, idle, flicksByHttp, WAIT} from './harness.mjs';

const quickStart = fileURLToPath(new URL('../../../examples/menus/quickStart.mel', import.meta.url));

let page;
let origin;

viewerForTests([quickStart], (v) => ({page, origin} = v));

// A flick of `button` from (500, 400) by (dx, dy), after the ring is up: the first
// drag of a press is only noted, the second picks the slot, and the release comes
// well within the second after which the edit wheel would come up.
async function flick(dx, dy, button = 'left') {
  await page.mouse.move(origin.x + 500, origin.y + 400);
  await page.mouse.down({button});
  await page.waitForSelector(win('OVK_ContainerWindow0'), WAIT);
  for (const step of [0.5, 1]) {
    await page.mouse.move(origin.x + 500 + dx * step, origin.y + 400 + dy * step);
    await idle(page);
  }
  await page.mouse.move(origin.x + 500 + dx + 1, origin.y + 400 + dy);
  await page.mouse.up({button});
  await idle(page);
}

async function sceneRows() {
  return page.locator('#scene li').evaluateAll((items) => items.map((li) => ({
    text: li.textContent, selected: li.classList.contains('selected'),
    bold: getComputedStyle(li).fontWeight === '700',
  })));
}

test('the quick start loads with no problem and no note, and each gesture shows in the scene', async () => {
  await page.click('#reload');
  await idle(page);
  assert.equal(await page.locator('#problems').isHidden(), true);
  assert.equal(await page.locator('#notes').isHidden(), true);
  assert.deepEqual(await sceneRows(), []);
  assert.equal(await page.locator('#scene-empty').isVisible(), true);

  await flick(0, -70);  // up, onto the sphere
  assert.deepEqual(await sceneRows(), [{text: 'pSphere1 polySphere', selected: true, bold: true}]);
  assert.equal(await page.locator('#scene-empty').isHidden(), true);
  assert.equal(await page.locator('#undo li').last().textContent(), 'polySphere');

  await flick(70, 0, 'middle');  // right, onto the cube, with the middle button
  // What a command makes is selected, and only that.
  assert.deepEqual(await sceneRows(), [
    {text: 'pSphere1 polySphere', selected: false, bold: false},
    {text: 'pCube1 polyCube', selected: true, bold: true},
  ]);
  assert.equal(await page.locator('#undo li').last().textContent(), 'polyCube');
});

test('missing images are problems; a button bound to no menu is a note, not a problem', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'halodeck-viewer-notes-'));
  // The quick start away from its images, with the left button's menu only.
  const menus = join(dir, 'menus.mel');
  const script = readFileSync(quickStart, 'utf8');
  assert.ok(script.includes('-mlb quick -mmb quick'));
  writeFileSync(menus, script.replace('-mlb quick -mmb quick', '-mlb quick'));
  const other = await openViewer([menus]);
  try {
    const p = other.page;
    await p.waitForSelector('#problems:not([hidden])', WAIT);
    const problems = await p.locator('#problem-list li').allTextContents();
    const sphere = problems.find((line) => line.includes('"OVK_sphere.bmp"'));
    assert.ok(sphere, JSON.stringify(problems));
    assert.match(sphere, /^.*menus\.mel:\d+: warning: image "OVK_sphere\.bmp" cannot be drawn, a placeholder shows instead: not found in .* \(named by iconTextButton "QS_sphere"\)$/);
    // One line per image, however many controls name it.
    const marker = problems.filter((line) => line.includes('"OVK_optionBox.bmp"'));
    assert.equal(marker.length, 1, JSON.stringify(problems));
    assert.match(marker[0], /and 7 more controls\)$/);
    assert.ok(problems.every((line) => !line.includes('middle button')), JSON.stringify(problems));

    const notes = await p.locator('#note-list li').allTextContents();
    assert.equal(notes.length, 1, JSON.stringify(notes));
    assert.match(notes[0], /menus\.mel:\d+: note: no menu is bound to the middle button \(-mmb\)/);
    assert.equal(await p.locator('#notes').isVisible(), true);
    // Notes are not drawn as problems are.
    const colours = await p.evaluate(() => ['problems', 'notes'].map(
      (id) => getComputedStyle(document.getElementById(id)).borderColor));
    assert.notEqual(colours[0], colours[1]);
  } finally {
    await other.close();
    rmSync(dir, {recursive: true, force: true});
  }
});

test('the list of calls stays on its newest entries until the user scrolls back, and again once scrolled to its end', async () => {
  await page.click('#reload');
  await idle(page);
  const list = page.locator('#trace');
  const where = () => list.evaluate((el) => ({
    top: el.scrollTop, end: el.scrollHeight - el.clientHeight,
  }));
  // Two frames: the page scrolls the list at the frame after an answer.
  const settle = () => page.evaluate(() => new Promise(
    (resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const atEnd = async () => {
    try {
      await page.waitForFunction(() => {
        const el = document.getElementById('trace');
        return el.scrollHeight > el.clientHeight &&
               el.scrollTop >= el.scrollHeight - el.clientHeight - 4;
      }, null, {timeout: 5000});
    } catch (err) {
      assert.fail('the list is not at its end: ' + JSON.stringify(await where()));
    }
  };

  for (let i = 0; i < 3; ++i) {
    await flick(0, -70);
    await settle();
    await atEnd();
  }
  const last = await list.locator('li').last().textContent();
  assert.match(last, /setToolTo/);
  assert.ok(await list.locator('li').last().isVisible());

  // The user scrolls back with the wheel: further answers leave the list where it is.
  const box = await list.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, -1000000);
  await page.waitForFunction(() => document.getElementById('trace').scrollTop === 0, null, WAIT);
  await flick(0, -70);
  await settle();
  assert.equal((await where()).top, 0);
  assert.ok((await where()).end > 0);

  // Scrolled to the end again, the list follows the newest entries once more.
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, 1000000);
  await atEnd();
  await flick(0, -70);
  await settle();
  await atEnd();
  assert.match(await list.locator('li').last().textContent(), /setToolTo/);
});

test('the list of calls keeps its newest few hundred entries, numbered in the whole trace, and counts the older ones', async () => {
  await page.click('#reload');
  await idle(page);
  // What the list shows against the trace's length as the page has it.
  const listed = () => page.evaluate(async () => {
    const numbers = [...document.querySelectorAll('#trace li')].map((li) => Number(li.dataset.n));
    const note = document.querySelector('#trace .more');
    const {traceLength} = await (await fetch('/state?since=trace:999999999')).json();
    return {numbers, note: note && note.isConnected ? note.textContent : '', traceLength};
  });
  const check = async (label) => {
    const {numbers, note, traceLength} = await listed();
    assert.ok(numbers.length >= 400 && numbers.length <= 500, `${label}: ${numbers.length} listed`);
    // The newest, in order and with no gap, up to the last call traced.
    assert.equal(numbers[numbers.length - 1], traceLength, label);
    numbers.forEach((n, i) => assert.equal(n, traceLength - numbers.length + 1 + i, label));
    assert.equal(note, `${traceLength - numbers.length} older entries not listed`, label);
  };

  // Many gestures made by another program come to the page in one answer...
  await flicksByHttp(page, 12, [500, 330]);
  await check('after one long answer');
  // ... and the page's own gestures a few entries at a time, the oldest let go.
  for (let i = 0; i < 6; ++i) {
    await flick(0, -70);
    await check(`after flick ${i + 1}`);
  }
});

test('the scene lists its newest 200 objects and, as more are made, changes only the rows that come and go', async () => {
  await page.click('#reload');
  await idle(page);
  const names = () => page.locator('#scene li').evaluateAll((items) =>
    items.map((li) => li.dataset.object));
  await flicksByHttp(page, 201, [500, 330]);  // up, onto the sphere
  let shown = await names();
  assert.equal(shown.length, 200);
  assert.equal(shown[0], 'pSphere2');
  assert.equal(shown[199], 'pSphere201');
  assert.equal(await page.locator('#scene-note').textContent(), '1 older objects not listed');
  // Rows that stay are the same rows; the one made is bold, the one before no more.
  await page.locator('#scene li').nth(100).evaluate((li) => { li.dataset.mark = 'kept'; });
  await flick(0, -70);
  shown = await names();
  assert.equal(shown.length, 200);
  assert.deepEqual([shown[0], shown[199]], ['pSphere3', 'pSphere202']);
  assert.equal(await page.locator('#scene li[data-mark="kept"]').getAttribute('data-object'),
               'pSphere102');
  assert.deepEqual(await page.locator('#scene li.selected').evaluateAll(
    (items) => items.map((li) => li.dataset.object)), ['pSphere202']);
  assert.equal(await page.locator('#scene-note').textContent(), '2 older objects not listed');
});
