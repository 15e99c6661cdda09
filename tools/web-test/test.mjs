// The browser version played in Debian's headless Chromium, as a player
// would: title, main menu, factory; a robot made, programmed and saved;
// the page reloaded and the robot loaded again; a robot file imported; a
// battle from the page's command line; quitting.
//
//   node test.mjs SITE_DIR SHOTS_DIR KELVORS_ROBOT ROBOT_SOURCE [--measure]
//
// SITE_DIR is build/web; screenshots go to SHOTS_DIR; KELVORS_ROBOT is the
// native robot tool, which makes the file to import from ROBOT_SOURCE.
// --measure also prints the figures of docs/web.md.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { checks, expect, launchChromium, pause, serveSite } from './harness.mjs';

const [siteDir, shotsDir, robotTool, robotSource] = process.argv.slice(2, 6).map((arg) => path.resolve(arg));
const measure = process.argv.includes('--measure');
fs.mkdirSync(shotsDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvors-web-'));

const { site, asked, close: stopServer } = await serveSite(siteDir);

const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);

const { check, finish } = checks('browser');

async function waitFor(page, fn, what, timeoutMs = 20000, arg = undefined) {
  try {
    await page.waitForFunction(fn, { timeout: timeoutMs, polling: 50 }, arg);
  } catch (e) {
    const text = await page.evaluate(() => window.kelvors && window.kelvors.screenText());
    throw new Error(`waited in vain for ${what}; the screen:\n${text}`);
  }
}

const screenHas = (page, text, timeoutMs) =>
  waitFor(page, (t) => window.kelvors.screenText().includes(t), `"${text}" on the screen`, timeoutMs, text);

async function open(page, query = '') {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewport({ width: 1024, height: 800 });
  await page.goto(site + query);
  await page.evaluate(() => window.kelvors.ready);
  return errors;
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotsDir, name + '.png') });
}

async function press(page, key, times = 1) {
  for (let i = 0; i < times; i++) await page.keyboard.press(key);
}

// The canvas's own pixels, whatever size the page shows it at.
function canvasPixels(page, x, y, w, h) {
  return page.evaluate((x0, y0, w0, h0) => {
    const c = document.getElementById('kelvors-screen');
    return Array.from(c.getContext('2d').getImageData(x0, y0, w0, h0).data);
  }, x, y, w, h);
}

// The main menu's items, which nothing but the menu draws there.
const menuItems = (page) => canvasPixels(page, 200, 95, 240, 110);

async function toFactory(page) {
  await pause(300);
  await press(page, 'Enter');
  await pause(300);
  await press(page, 'f');
  await screenHas(page, 'Select:');
}

const page = await browser.newPage();
let menuPicture = null;
let titleSize = null;
const shownSize = (p) => p.evaluate(() => {
  const r = document.getElementById('kelvors-screen').getBoundingClientRect();
  return [Math.round(r.width), Math.round(r.height)];
});

await check('the title shows on a 640 x 350 canvas at 4:3', async () => {
  const errors = await open(page);
  expect(await page.evaluate(() => window.kelvors.mode()) === 'graphics', 'the title is in graphics mode');
  expect(await page.evaluate(() => window.kelvors.exitCode) === null, 'the program runs');
  const size = await page.evaluate(() => {
    const c = document.getElementById('kelvors-screen');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, ratio: r.width / r.height };
  });
  expect(size.w === 640 && size.h === 350, `backing pixels ${size.w} x ${size.h}`);
  expect(Math.abs(size.ratio - 4 / 3) < 0.01, `shown at ${size.ratio}`);
  titleSize = await shownSize(page);
  await pause(1500);
  await shot(page, 'title');
  expect(errors.length === 0, 'page errors: ' + errors.join('; '));
  expect(!asked.includes('favicon.ico'), 'no favicon.ico asked for: ' + asked.join(', '));
  const links = await page.evaluate(() => [...document.querySelectorAll('a')].map((a) => a.getAttribute('href')));
  expect(links.includes('workshop.html') && links.includes('language.html'), 'links to the workshop and the manual');
});

await check('the main menu leads into the factory in text mode', async () => {
  await press(page, 'Enter');
  await pause(500);
  menuPicture = await menuItems(page);
  await shot(page, 'menu');
  await press(page, 'f');
  await screenHas(page, 'Select:');
  expect(await page.evaluate(() => window.kelvors.mode()) === 'text', 'the factory is in text mode');
  const lines = (await page.evaluate(() => window.kelvors.screenText())).split('\n');
  expect(lines.length === 25 && lines.every((l) => [...l].length === 80), 'the screen is 25 lines of 80');
  expect(lines.join('').includes('Kelvor #1:Computer'), 'the roster strip shows the ready-made robot');
  expect(lines.join('').includes('╔'), 'box-drawing characters come as Unicode');
  await shot(page, 'factory');
});

await check('a robot is made, programmed and saved into the browser', async () => {
  await press(page, 'm');
  await pause(300);
  await page.keyboard.type('WEBBOT');
  await press(page, 'Enter');
  await pause(300);
  await press(page, 'Enter');
  await pause(500);
  await press(page, 'ArrowRight', 5);
  await pause(300);
  await shot(page, 'edit');
  await page.keyboard.down('Shift');
  await press(page, 'Tab');
  await page.keyboard.up('Shift');
  await pause(300);
  await page.keyboard.type('MOVE');
  await press(page, 'Enter');
  await page.keyboard.type('GOTO 1');
  await press(page, 'Enter');
  await screenHas(page, 'GOTO 1');
  await shot(page, 'editor');
  await press(page, 'Escape');
  await screenHas(page, 'Select:');
  await press(page, 's');
  await pause(300);
  await press(page, '2');
  await waitFor(page, () => window.kelvors.files().includes('WEBBOT.KEL'), 'WEBBOT.KEL in the folder');
});

await check('the saved robot is still there after a reload and loads again', async () => {
  const errors = await open(page);
  expect((await page.evaluate(() => window.kelvors.files())).includes('WEBBOT.KEL'), 'WEBBOT.KEL kept');
  await toFactory(page);
  expect(!(await page.evaluate(() => window.kelvors.screenText())).includes('WEBBOT'), 'a fresh roster');
  await press(page, 'l');
  await screenHas(page, 'Which one to Load:');
  await page.keyboard.type('WEBBOT');
  await press(page, 'Enter');
  await screenHas(page, 'Kelvor #2:WEBBOT');
  expect(errors.length === 0, 'page errors: ' + errors.join('; '));
});

await check('an imported robot file is in the folder and loads', async () => {
  execFileSync(robotTool, ['build', robotSource, 'IMPORTED'], { cwd: scratch, stdio: 'pipe' });
  const input = await page.$('#kelvors-import');
  await input.uploadFile(path.join(scratch, 'IMPORTED.KEL'));
  await waitFor(page, () => window.kelvors.files().includes('IMPORTED.KEL'), 'IMPORTED.KEL in the folder');
  await page.focus('#kelvors-screen');
  await press(page, 'l');
  await screenHas(page, 'Which one to Load:');
  await page.keyboard.type('IMPORTED');
  await press(page, 'Enter');
  await screenHas(page, 'Kelvor #3:IMPORTED');
});

await check('import takes only names the game can load and says which it refused', async () => {
  const odd = path.join(scratch, 'odd');
  fs.mkdirSync(odd);
  const bytes = fs.readFileSync(path.join(scratch, 'IMPORTED.KEL'));
  const names = ['colon:x.KEL', '\u202eLEK.exe.KEL', 'TOOLONGNAME.KEL', 'a b.KEL', 'OK2.KEL'];
  for (const name of names) fs.writeFileSync(path.join(odd, name), bytes);
  const input = await page.$('#kelvors-import');
  await input.uploadFile(...names.map((name) => path.join(odd, name)));
  await waitFor(page, () => window.kelvors.files().includes('OK2.KEL'), 'OK2.KEL in the folder');
  // The message comes once the folder is stored, after the file is there.
  await waitFor(page, () => document.getElementById('kelvors-messages').textContent.includes('OK2.KEL'),
    'the import\'s message');
  const files = await page.evaluate(() => window.kelvors.files());
  for (const name of names.slice(0, 4)) expect(!files.includes(name), `${name} was taken`);
  const said = await page.evaluate(() => document.getElementById('kelvors-messages').textContent);
  expect(said.includes('Not robot files the game can load') && said.includes('colon:x.KEL') &&
    said.includes('\\u{202e}LEK.exe.KEL') && !said.includes('\u202e'), 'the refusal: ' + said);
  await page.focus('#kelvors-screen');
});

await check('a robot file downloads from the folder', async () => {
  const downloads = path.join(scratch, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.select('#kelvors-export', 'WEBBOT.KEL');
  for (let i = 0; i < 100 && !fs.existsSync(path.join(downloads, 'WEBBOT.KEL')); i++) await pause(100);
  const got = fs.readFileSync(path.join(downloads, 'WEBBOT.KEL'));
  const kept = await page.evaluate(() => Array.from(FS.readFile('/kelvors/WEBBOT.KEL')));
  expect(Buffer.compare(got, Buffer.from(kept)) === 0, 'the download is the file of the folder');
});

await check('a battle from the command line runs and ends', async () => {
  const battle = await browser.newPage();
  const errors = await open(battle, '?args=/B%20HUNTER%20SNIPER');
  const said = await battle.evaluate(() => document.getElementById('kelvors-messages').textContent);
  expect(said.includes('Loading HUNTER.') && said.includes('Loading SNIPER.'), 'the command line\'s messages: ' + said);
  const size = await shownSize(battle);
  expect(JSON.stringify(size) === JSON.stringify(titleSize), `the messages leave the canvas its size: ${size} and ${titleSize}`);
  await pause(300);
  await press(battle, 'Enter');
  await pause(1000);
  // The statistics page waits for a key before the first turn.
  await press(battle, 'Enter');
  await pause(4000);
  await shot(battle, 'battle');
  expect(await battle.evaluate(() => window.kelvors.mode()) === 'graphics', 'the battle is in graphics mode');
  const arena = () => canvasPixels(battle, 0, 0, 512, 350);
  const before = JSON.stringify(await arena());
  await pause(1000);
  expect(JSON.stringify(await arena()) !== before, 'the robots move');
  // Esc and Y end it; the closing statistics wait for a key; then the
  // main menu is back.
  await press(battle, 'Escape');
  await pause(500);
  await press(battle, 'y');
  await pause(1000);
  await press(battle, 'Enter');
  let back = false;
  for (let i = 0; i < 100 && !back; i++) {
    await pause(100);
    back = JSON.stringify(await menuItems(battle)) === JSON.stringify(menuPicture);
  }
  expect(back, 'the main menu came back after the battle');
  expect(errors.length === 0, 'page errors: ' + errors.join('; '));
  await battle.close();
});

await check('a save the browser\'s storage refuses says so and keeps no robot', async () => {
  const full = await browser.newPage();
  const errors = await open(full);
  // The storage is full from now on: every write to IndexedDB is refused.
  await full.evaluate(() => {
    IDBObjectStore.prototype.put = function () {
      throw new DOMException('the storage is full', 'QuotaExceededError');
    };
  });
  await toFactory(full);
  await press(full, 'm');
  await pause(300);
  await full.keyboard.type('FULLBOT');
  await press(full, 'Enter');
  await pause(300);
  await press(full, 'Enter');
  await pause(500);
  await press(full, 'Escape');
  await screenHas(full, 'Select:');
  await press(full, 's');
  await pause(300);
  await press(full, '2');
  await screenHas(full, 'Could not save FULLBOT.KEL!');
  await shot(full, 'save-refused');
  expect(!(await full.evaluate(() => window.kelvors.files())).includes('FULLBOT.KEL'), 'FULLBOT.KEL in the folder');
  await full.reload();
  await full.evaluate(() => window.kelvors.ready);
  expect(!(await full.evaluate(() => window.kelvors.files())).includes('FULLBOT.KEL'), 'FULLBOT.KEL after a reload');
  expect(errors.length === 0, 'page errors: ' + errors.join('; '));
  await full.close();
});

await check('a command line the game refuses rejects ready with its message, and nothing is thrown', async () => {
  const refused = await browser.newPage();
  const errors = [];
  refused.on('pageerror', (e) => errors.push(e.message));
  await refused.goto(site + '?args=/B%20NOSUCH');
  const outcome = await refused.evaluate(() =>
    window.kelvors.ready.then(() => 'resolved', (e) => 'rejected: ' + e.message));
  expect(outcome.startsWith('rejected: ') && outcome.includes('NOSUCH Not Found!'), outcome);
  await waitFor(refused, () => window.kelvors.exitCode !== null, 'the exit code');
  await pause(500);
  expect(errors.length === 0, 'page errors: ' + errors.join('; '));
  await refused.close();
});

if (measure) {
  await check('figures', async () => {
    const m = await browser.newPage();
    const cdp = await m.createCDPSession();
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((x) => x.name === 'TaskDuration').value;
    await open(m);
    console.log(`first picture ${Math.round(await m.evaluate(() => window.kelvors.firstPictureMs))} ms after the page opened`);
    await toFactory(m);
    await pause(1000);
    let t0 = Date.now(), b0 = await busy();
    await pause(10000);
    console.log(`factory menu: main thread busy ${(100 * (await busy() - b0) / ((Date.now() - t0) / 1000)).toFixed(2)} % of 10 s`);
    await m.close();
    const b = await browser.newPage();
    const bcdp = await b.createCDPSession();
    await bcdp.send('Performance.enable');
    const bbusy = async () => (await bcdp.send('Performance.getMetrics')).metrics.find((x) => x.name === 'TaskDuration').value;
    await open(b, '?args=/B%20HUNTER%20SNIPER%20DODGER%20RAMMER');
    await pause(300);
    await press(b, 'Enter');
    await pause(1000);
    await press(b, 'Enter');
    await pause(2000);
    const f0 = await b.evaluate(() => window.kelvors.frames);
    t0 = Date.now();
    const bb0 = await bbusy();
    await pause(10000);
    const seconds = (Date.now() - t0) / 1000;
    const frames = (await b.evaluate(() => window.kelvors.frames)) - f0;
    console.log(`five-robot battle: ${(frames / seconds).toFixed(1)} frames a second, main thread busy ${(100 * (await bbusy() - bb0) / seconds).toFixed(1)} %`);
    await b.close();
  });
}

await check('quitting ends the program with exit code 0 and a closing page, and no error in the page', async () => {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.focus('#kelvors-screen');
  await press(page, 'Escape');
  await waitFor(page, () => window.kelvors.mode() === 'graphics', 'the main menu');
  await pause(300);
  await press(page, 'q');
  await pause(300);
  await press(page, 'y');
  await screenHas(page, 'Press a key to say good bye!');
  await press(page, 'Enter');
  await waitFor(page, () => window.kelvors.exitCode !== null, 'the end of the program');
  expect(await page.evaluate(() => window.kelvors.exitCode) === 0, 'exit code 0');
  expect(await page.evaluate(() => !document.getElementById('kelvors-closed').hidden), 'the closing page shows');
  await pause(500);
  expect(errors.length === 0, 'page errors: ' + errors.join('; '));
  await shot(page, 'closed');
});

await browser.close();
stopServer();
fs.rmSync(scratch, { recursive: true, force: true });
finish();
