// The menu editor of the example menus in headless Chromium, used as a person uses
// it: the edit wheel opened with the mouse, a slot picked, its label and command
// typed, its image picked from the list, Apply clicked; then a gesture onto that
// slot runs the new command. A picture of the editor is left in the test's output
// folder (HALODECK_TEST_OUTPUT_DIR, editor.png). And the controls of a settings window
// of a user's own (tests/data/settingsWindow.mel) used alike.
//
// Needs HALODECK_SIM and HALODECK_CHROMIUM, as viewer.test.mjs; CTest sets them.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {openViewer, idle as pageIdle, WAIT} from './harness.mjs';

let viewer;
let page;
let origin;

before(async () => {
  viewer = await openViewer();
  ({page, origin} = viewer);
});

after(async () => {
  if (viewer) await viewer.close();
});

const win = (name) => `#viewport [data-window="${name}"]`;
const control = (name) => `#viewport [data-control="${name}"]`;
const idle = () => pageIdle(page);

async function at(x, y) {
  await page.mouse.move(origin.x + x, origin.y + y);
  await idle();
}

// Clicks the middle of what the selector finds, with the mouse.
async function clickOn(selector) {
  const box = await page.locator(selector).boundingBox();
  assert.ok(box, 'not on the page: ' + selector);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await idle();
}

async function valueOf(name) {
  return page.locator(control(name)).getAttribute('data-value');
}

async function message() {
  return page.locator(control('OVKEditMessage')).getAttribute('data-label');
}

// Clicks into a field of the editor, types over what it holds and leaves it with
// `leave` ("Enter", or "Tab" to move on).
async function typeInto(name, text, leave) {
  await clickOn(`${control(name)} g.field`);
  const input = page.locator('#viewport .field-editor');
  await input.waitFor(WAIT);
  await page.keyboard.press('Control+A');
  await page.keyboard.type(text);
  await page.keyboard.press(leave);
  await idle();
  await page.waitForSelector(`${control(name)}[data-value="${text.replace(/["\\]/g, '\\$&')}"]`,
                             WAIT);
  assert.equal(await input.count(), 0);
}

test('a slot edited in the menu editor with the mouse and keyboard runs its new command', async () => {
  // The edit wheel: rest past a second, move up onto "edit", let go.
  await page.mouse.move(origin.x + 250, origin.y + 350);
  await page.mouse.down();
  await page.waitForSelector(win('OVKEditWheelWindow'), WAIT);
  await at(250, 344);
  await at(250, 338);
  await page.waitForSelector(`${control('OVKEditButton')}[data-value="1"]`, WAIT);
  await page.mouse.up();
  await idle();
  await page.waitForSelector(win('OVKMenuEditorWindow'), WAIT);
  // Drawn where the script puts it, over the screen's other windows.
  const editor = page.locator(win('OVKMenuEditorWindow'));
  assert.equal(await editor.getAttribute('data-left'), '520');
  assert.equal(await editor.getAttribute('data-top'), '20');

  // Slot 6, on the left of the editor's ring: its fields come up.
  await clickOn(control('OVKEditSlot6'));
  await page.waitForSelector(`${control('OVKEditLabel')}[data-value="Say hello"]`, WAIT);
  assert.equal(await valueOf('OVKEditImage'), 'OVK_hello.bmp');

  await typeInto('OVKEditLabel', 'Greet', 'Enter');
  // A command that does not parse is refused, and nothing changes.
  await typeInto('OVKEditCommand', 'print ("greetings"', 'Tab');
  await clickOn(control('OVKEditApplyButton'));
  assert.match(await message(), /^Not applied: the command does not parse as MEL/);
  // Typed, then left by a click elsewhere: the click on the list's line sets the
  // field first.
  await clickOn(`${control('OVKEditCommand')} g.field`);
  await page.locator('#viewport .field-editor').waitFor(WAIT);
  await page.keyboard.press('Control+A');
  await page.keyboard.type('print "greetings from the editor\\n"');
  await clickOn(`${control('OVKEditImageList')} g.line[data-text="OVK_sphere.bmp"]`);
  await page.waitForSelector(`${control('OVKEditImage')}[data-value="OVK_sphere.bmp"]`, WAIT);
  assert.equal(await valueOf('OVKEditCommand'), 'print "greetings from the editor\\n"');
  assert.equal(await page.locator('#viewport .field-editor').count(), 0);
  assert.equal(await page.locator(`${control('OVKEditImageList')} g.line[data-selected="1"]`)
                   .getAttribute('data-text'), 'OVK_sphere.bmp');
  await clickOn(control('OVKEditApplyButton'));
  assert.equal(await message(), 'Slot 6 applied: the next press shows it.');
  // The editor's ring shows the slot as it now is.
  const slot = page.locator(control('OVKEditSlot6'));
  assert.equal(await slot.getAttribute('data-label'), '[Greet]');  // the slot picked
  assert.equal(await slot.getAttribute('data-image'), 'OVK_sphere.bmp');

  const folder = process.env.HALODECK_TEST_OUTPUT_DIR || '.';
  mkdirSync(folder, {recursive: true});
  await editor.screenshot({path: join(folder, 'editor.png')});

  // The next press shows the slot as edited; a move left onto it and a release run it.
  await page.mouse.move(origin.x + 250, origin.y + 350);
  await page.mouse.down();
  await page.waitForSelector(win('OVK_ContainerWindow6'), WAIT);
  const icon = page.locator(`${win('OVK_ContainerWindow6')} [data-type="iconTextButton"]`);
  assert.equal(await icon.getAttribute('data-label'), 'Greet');
  assert.equal(await icon.getAttribute('data-image'), 'OVK_sphere.bmp');
  await at(220, 350);
  await at(190, 350);
  await page.waitForSelector(`${control('InfoTextWindowTextButton')}[data-overlay-label="Greet"]`,
                             WAIT);
  const before = await page.locator('#output').textContent();
  await page.mouse.move(origin.x + 189, origin.y + 350);
  await page.mouse.up();
  await idle();
  assert.equal((await page.locator('#output').textContent()).slice(before.length),
               'greetings from the editor\n');
  assert.equal(await page.locator('#undo li').last().textContent(),
               'print "greetings from the editor\\n"');
});

test("a settings window's option menu, check box, fields and frame used with the mouse and keyboard", async () => {
  const dir = mkdtempSync(join(tmpdir(), 'halodeck-viewer-settings-'));
  const menus = join(dir, 'settings.mel');
  const script = fileURLToPath(new URL('../../data/settingsWindow.mel', import.meta.url));
  writeFileSync(menus, `source "${script}";\nstudioSettingsWindow();\n`);
  const settings = await openViewer([menus]);
  const p = settings.page;
  const done = () => pageIdle(p);
  const click = async (selector) => {
    const box = await p.locator(selector).boundingBox();
    assert.ok(box, 'not on the page: ' + selector);
    await p.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await done();
  };
  try {
    await p.waitForSelector(win('studioSettingsWindow'), WAIT);
    // The option menu lists its items under it; picking one sets it.
    await click(control('studioAxisMenu'));
    await p.locator('#viewport .choices button', {hasText: 'Z'}).click();
    await done();
    await p.waitForFunction((sel) => [...document.querySelectorAll(sel + ' text')]
      .some((t) => t.textContent === 'Z'), control('studioAxisMenu'), WAIT);
    await click(control('studioSnapBox'));
    await p.waitForSelector(`${control('studioSnapBox')}[data-value="1"]`, WAIT);
    // A number typed past the field's largest is kept at it (99).
    await click(control('studioCountField'));
    await p.keyboard.press('Control+A');
    await p.keyboard.type('120');
    await p.keyboard.press('Enter');
    await done();
    await p.waitForSelector(`${control('studioCountField')}[data-value="99"]`, WAIT);
    // Escape leaves a field as it was.
    await click(control('studioNameField'));
    await p.keyboard.type('lost');
    await p.keyboard.press('Escape');
    await done();
    assert.equal(await p.locator(control('studioNameField')).getAttribute('data-value'),
                 'untitled');
    // The frame's title folds it: what it holds is no longer drawn.
    const frame = await p.locator(control('studioFrame')).boundingBox();
    await p.mouse.click(frame.x + 40, frame.y + 10);
    await done();
    await p.waitForSelector(control('studioNameField'), {state: 'detached', ...WAIT});
  } finally {
    await settings.close();
    rmSync(dir, {recursive: true, force: true});
  }
});
