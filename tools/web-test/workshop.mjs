// The workshop page in Debian's headless Chromium, held to the native
// tools: the checker's findings against kelvors-robot check, a fight
// against kelvors-arena, the viewer's end against kelvors-replay --at
// --json, a downloaded robot file against kelvors-robot show; a battle
// link opened in a fresh page.
//
//   node workshop.mjs SITE_DIR SHOTS_DIR NATIVE_GAME_DIR [--measure]
//
// NATIVE_GAME_DIR holds kelvors-robot, kelvors-arena, kelvors-replay and
// the sample robot files. --measure also prints the figures of docs/web.md.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { checks, expect, launchChromium, pause, serveSite } from './harness.mjs';

const [siteDir, shotsDir, gameDir] = process.argv.slice(2, 5).map((arg) => path.resolve(arg));
const measure = process.argv.includes('--measure');
fs.mkdirSync(shotsDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvors-workshop-'));
const tool = (name, args) => execFileSync(path.join(gameDir, name), args, { cwd: scratch, encoding: 'utf8' });

const { site, asked, close: stopServer } = await serveSite(siteDir);

const browser = await launchChromium();

const { check, finish } = checks('workshop');
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

async function open(query = '', { cache = true } = {}) {
  const page = await browser.newPage();
  await page.setCacheEnabled(cache);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewport({ width: 1400, height: 1000 });
  const t0 = Date.now();
  await page.goto(site + 'workshop.html' + query);
  await page.evaluate(() => window.kelvorsWorkshop.ready);
  return { page, errors, readyMs: Date.now() - t0 };
}
// Puts the cursor in program line `line` of the editor, at `column` (0-based).
const focusLine = (page, line, column = 99) => page.evaluate((n, c) => {
  const row = [...document.querySelectorAll('#ws-editor .row')].find((r) => r.querySelector('.gutter').textContent === String(n));
  row.querySelector('input').focus();
  row.querySelector('input').setSelectionRange(c, c);
  row.querySelector('input').click();
}, line, column);
const shot = (page, name, full = false) => page.screenshot({ path: path.join(shotsDir, name + '.png'), fullPage: full });
const canvas = (page, id) => page.evaluate((i) => {
  const c = document.getElementById(i);
  return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
}, id);

// A robot with a mistake (an IF whose ENDIF is missing) and the same
// robot put right. Its parts cost all 150 credits.
const header = 'credits: 0\narmor: 20\nfirepower: 30\nmax cream: 0\nmax energy: 40\nmax memory: 7\n' +
  'max rockets: 40\nrocket range: 13\nwinnings: 0\nprogram:\n';
const flawed = header + 'If Ahead = Kelvor\nFire\nTurn 1\nIf Ahead = Nothing\nMove\nEndif\n';
const fixed = header + 'If Ahead = Kelvor\nFire\nEndif\nTurn 1\nIf Ahead = Nothing\nMove\nEndif\n';
const Seed = 4242;
const Battles = 10;

const { page, errors, readyMs } = await open();
let result = null;

await check('a mistake shows the checker\'s finding at its line, and the fix takes it away', async () => {
  await page.evaluate((t) => window.kelvorsWorkshop.setSource(t), flawed);
  const findings = await page.evaluate(() => window.kelvorsWorkshop.findings());
  fs.writeFileSync(path.join(scratch, 'FLAWED.txt'), flawed);
  let native = '';
  try {
    tool('kelvors-robot', ['check', 'FLAWED.txt']);
  } catch (e) {
    native = e.stdout;
  }
  // FLAWED.txt:LINE:COLUMN: error: message, LINE the text's line.
  const wanted = native.trim().split('\n').map((l) => {
    const m = /^FLAWED\.txt:(\d+):\d+: (error|warning): (.*)$/.exec(l);
    return { line: Number(m[1]) - 10, message: m[3] };
  });
  expect(wanted.length > 0, 'kelvors-robot check finds the mistake');
  expect(same(findings.map((f) => ({ line: f.line, message: f.message })), wanted),
    `the page's findings ${JSON.stringify(findings)} are kelvors-robot check's ${JSON.stringify(wanted)}`);
  // Shown in the editor under program line 1, the IF's.
  const under = await page.evaluate(() => {
    const rows = [...document.querySelectorAll('#ws-editor > *')];
    const i = rows.findIndex((r) => r.classList.contains('note'));
    return { gutter: rows[i - 1].querySelector('.gutter').textContent, text: rows[i].textContent };
  });
  expect(under.gutter === String(wanted[0].line) && under.text.includes(wanted[0].message),
    `the finding stands under its line: ${JSON.stringify(under)}`);
  await shot(page, 'workshop-findings');
  // Typed as a player types: the missing ENDIF after line 2.
  await focusLine(page, 2);
  await page.keyboard.press('Enter');
  await page.keyboard.type('Endif');
  const after = await page.evaluate(() => window.kelvorsWorkshop.findings());
  expect(after.length === 0, 'no findings once it is put right: ' + JSON.stringify(after));
  expect(await page.evaluate(() => window.kelvorsWorkshop.source()) === fixed, 'the text typed is the fixed robot');
});

await check('ten battles in the worker, with a progress bar, give kelvors-arena\'s results', async () => {
  const offered = await page.evaluate(() => window.kelvorsWorkshop.opponents());
  expect(offered.includes('sample:HUNTER'), 'HUNTER is offered: ' + offered);
  const seen = [];
  const running = page.evaluate((s, b) => window.kelvorsWorkshop.fight({ opponents: ['sample:HUNTER'], battles: b, seed: s })
    .then((r) => { window.fightResult = r; }), Seed, Battles);
  for (let i = 0; i < 400; i++) {
    const bar = await page.evaluate(() => {
      const p = document.getElementById('ws-progress');
      return { shown: !p.hidden, value: p.value, max: p.max, done: window.fightResult !== undefined };
    });
    if (bar.done) break;
    seen.push(bar);
    if (seen.length === 2) await shot(page, 'workshop-fight');
    await pause(5);
  }
  await running;
  result = await page.evaluate(() => window.fightResult);
  expect(seen.some((b) => b.shown && b.max === Battles), 'the progress bar is shown with the battles to fight');
  fs.writeFileSync(path.join(scratch, 'MYBOT.txt'), fixed);
  const arena = JSON.parse(tool('kelvors-arena', ['--json', '--seed', String(Seed), '--battles', String(Battles),
    'MYBOT.txt', path.join(gameDir, 'HUNTER.KEL')]));
  const me = arena.robots[0];
  expect(result.wins === me.wins && result.draws === me.draws && result.losses === Battles - me.wins - me.draws,
    `the page ${JSON.stringify(result)} and kelvors-arena ${JSON.stringify(arena)}`);
  expect(result.battles.length === Battles, 'every battle listed');
  expect(typeof result.rating === 'number', 'a rating');
});

await check('a battle watched steps back to the same screen, and ends as kelvors-replay says', async () => {
  // A battle that ended with a death, when there is one.
  let k = result.battles.findIndex((b) => b.winner !== 0);
  if (k < 0) k = 0;
  await page.evaluate((i) => window.kelvorsWorkshop.watch(i), k);
  await page.evaluate(() => window.kelvorsWorkshop.viewer.step(100));
  const before = await canvas(page, 'ws-screen');
  const mindBefore = await canvas(page, 'ws-mind');
  const stateBefore = await page.evaluate(() => window.kelvorsWorkshop.viewer.state());
  await page.evaluate(() => window.kelvorsWorkshop.viewer.step(25));
  expect(!same(await canvas(page, 'ws-screen'), before) || !same(await canvas(page, 'ws-mind'), mindBefore),
    '25 lines on, the screens changed');
  await page.evaluate(() => window.kelvorsWorkshop.viewer.step(-25));
  expect(same(await canvas(page, 'ws-screen'), before), 'back 25 lines, the battle screen is as it was');
  expect(same(await canvas(page, 'ws-mind'), mindBefore), 'and the mind page too');
  expect(same(await page.evaluate(() => window.kelvorsWorkshop.viewer.state()), stateBefore), 'and the state');

  await page.evaluate(() => window.kelvorsWorkshop.viewer.toEnd());
  const end = await page.evaluate(() => window.kelvorsWorkshop.viewer.state());
  tool('kelvors-arena', ['--seed', String(Seed), '--battles', String(Battles), '--record', 'fight.replay',
    'MYBOT.txt', path.join(gameDir, 'HUNTER.KEL')]);
  const b = result.battles[k];
  const native = JSON.parse(tool('kelvors-replay', ['fight.replay', '--battle', String(b.number), '--at',
    '1000000', '--json'])); // the most turns a replay has
  expect(same(end, native), `the viewer's end ${JSON.stringify(end).slice(0, 300)} is kelvors-replay's ${JSON.stringify(native).slice(0, 300)}`);

  // Stepped back to the robot's death, to look at.
  if (b.winner !== 0) {
    const deathLine = await page.evaluate(() => {
      const w = window.kelvorsWorkshop.viewer.where();
      const deaths = w.events.filter((e) => e[2] === 'death');
      return deaths.length ? deaths[deaths.length - 1][0] : w.lines;
    });
    await page.evaluate((l) => window.kelvorsWorkshop.viewer.step(l - window.kelvorsWorkshop.viewer.where().line), deathLine);
    await page.evaluate(() => document.getElementById('ws-viewer').scrollIntoView());
    await shot(page, 'workshop-viewer-death');
  }
});

await check('a share link opens the same battle at the same turn in a fresh page', async () => {
  await page.evaluate(() => window.kelvorsWorkshop.viewer.toStart());
  await page.evaluate(() => window.kelvorsWorkshop.viewer.step(77));
  const link = await page.evaluate(() => window.kelvorsWorkshop.shareLink());
  expect(link.startsWith(site + 'workshop.html#battle='), 'a link to the workshop with the battle in its fragment: ' + link.slice(0, 80));
  const state = await page.evaluate(() => window.kelvorsWorkshop.viewer.state());
  const screen = await canvas(page, 'ws-screen');
  const fresh = await browser.createBrowserContext();
  const other = await fresh.newPage();
  const otherErrors = [];
  other.on('pageerror', (e) => otherErrors.push(e.message));
  await other.setViewport({ width: 1400, height: 1000 });
  await other.goto(link);
  await other.evaluate(() => window.kelvorsWorkshop.ready);
  await other.waitForFunction(() => !document.getElementById('ws-viewer').hidden, { timeout: 20000 });
  expect(same(await other.evaluate(() => window.kelvorsWorkshop.viewer.state()), state), 'the same state');
  expect(same(await canvas(other, 'ws-screen'), screen), 'the same battle screen');
  expect(otherErrors.length === 0, 'page errors: ' + otherErrors.join('; '));
  await fresh.close();
});

await check('a downloaded robot file loads in kelvors-robot show; the source downloads as written', async () => {
  const kel = await page.evaluate(() => Array.from(window.kelvorsWorkshop.download('kel')));
  fs.writeFileSync(path.join(scratch, 'MYBOT.KEL'), Buffer.from(kel));
  const shown = tool('kelvors-robot', ['show', 'MYBOT.KEL']);
  expect(shown.split('program:\n')[1] === fixed.split('program:\n')[1], 'the program as written: ' + shown);
  for (const part of ['armor: 20', 'firepower: 30', 'max memory: 7', 'rocket range: 13']) {
    expect(shown.includes(part + '\n'), `${part} in ${shown}`);
  }
  const source = await page.evaluate(() => new TextDecoder().decode(window.kelvorsWorkshop.download('source')));
  expect(source === fixed, 'the source: ' + source);
});

await check('a saved robot is kept in the game\'s folder in IndexedDB; a robot file imports as its source', async () => {
  await page.evaluate(() => window.kelvorsWorkshop.save());
  const again = await open();
  expect((await again.page.evaluate(() => window.kelvorsWorkshop.opponents())).includes('mine:MYBOT.KEL'),
    'after a reload the workshop offers the robot saved');
  const game = await browser.newPage();
  await game.goto(site + 'index.html');
  await game.evaluate(() => window.kelvors.ready);
  expect((await game.evaluate(() => window.kelvors.files())).includes('MYBOT.KEL'), 'the game finds it in its folder');
  await game.close();
  tool('kelvors-robot', ['build', path.join(gameDir, 'sniper.txt'), 'SNIPER']);
  const input = await again.page.$('#ws-import');
  await input.uploadFile(path.join(scratch, 'SNIPER.KEL'));
  await again.page.waitForFunction(() => document.getElementById('ws-name').value === 'SNIPER', { timeout: 10000 });
  const imported = await again.page.evaluate(() => window.kelvorsWorkshop.source());
  const shown = tool('kelvors-robot', ['show', 'SNIPER.KEL']);
  expect(imported.split('program:\n')[1] === shown.split('program:\n')[1], 'the imported program: ' + imported);
  expect(again.errors.length === 0, 'page errors: ' + again.errors.join('; '));
  await again.page.close();
});

await check('the parts never cost more than the credits', async () => {
  await page.evaluate((t) => window.kelvorsWorkshop.setSource(t), fixed);
  const armor = 'label:nth-child(1) input';
  await page.click(`#ws-parts ${armor}`, { clickCount: 3 });
  await page.keyboard.type('90');
  const got = await page.evaluate(() => ({
    armor: document.querySelector('#ws-parts label:nth-child(1) input').value,
    source: window.kelvorsWorkshop.source(),
  }));
  // Nothing is left, so armor stays within what it had.
  expect(got.armor === '20' && got.source.includes('armor: 20\n') && got.source.includes('credits: 0\n'),
    'armor held at 20 with no credits left: ' + JSON.stringify(got));
  await page.click('#ws-parts label:nth-child(2) input', { clickCount: 3 });
  await page.keyboard.type('10');
  const freed = await page.evaluate(() => window.kelvorsWorkshop.source());
  expect(freed.includes('firepower: 10\n') && freed.includes('credits: 20\n'), 'selling firepower frees credits: ' + freed);
  await page.evaluate((t) => window.kelvorsWorkshop.setSource(t), fixed);
});

await check('the challenges list the samples from the weakest, and the manual is a page of the site', async () => {
  const ladder = await page.evaluate(() => window.kelvorsWorkshop.ladder());
  expect(ladder.length === 8 && ladder[0] === 'COMPUTER', 'the ladder: ' + ladder);
  await page.evaluate(() => document.getElementById('ws-challenges').scrollIntoView());
  await shot(page, 'workshop-challenges');
  await focusLine(page, 1, 0);
  const help = await page.evaluate(() => document.getElementById('ws-help').textContent);
  expect(/IF/.test(help) && /manual/i.test(help), 'help for IF from the manual: ' + help.slice(0, 200));
  const manual = await browser.newPage();
  await manual.goto(site + 'language.html#commands');
  expect(await manual.evaluate(() => !!document.getElementById('commands') && !!document.querySelector('a[href="workshop.html"]')),
    'the manual has its anchors and links to the workshop');
  await shot(manual, 'manual');
  await manual.close();
  expect(errors.length === 0, 'page errors: ' + errors.join('; '));
  expect(!asked.includes('favicon.ico'), 'no favicon.ico asked for');
});

if (measure) {
  await check('figures', async () => {
    const runs = [];
    for (let i = 0; i < 3; i++) {
      const o = await open('', { cache: false });
      runs.push(`${Math.round(await o.page.evaluate(() => window.kelvorsWorkshop.firstReadyMs))} ` +
        `(${o.readyMs} from the test's goto)`);
      await o.page.close();
    }
    console.log(`editor ready ${runs.join(', ')} ms after the page opened (performance.now())`);
    const t0 = Date.now();
    await page.evaluate((t) => window.kelvorsWorkshop.setSource(t), fixed);
    const r = await page.evaluate(() => window.kelvorsWorkshop.fight({ opponents: ['sample:HUNTER'], battles: 1000, seed: 1 }));
    const pageSeconds = (Date.now() - t0) / 1000;
    const n0 = Date.now();
    tool('kelvors-arena', ['--jobs', '1', '--seed', '1', '--battles', '1000', 'MYBOT.txt', path.join(gameDir, 'HUNTER.KEL')]);
    const nativeSeconds = (Date.now() - n0) / 1000;
    console.log(`1000 battles (${r.wins} won): the page's worker ${(1000 / pageSeconds).toFixed(0)} a second, ` +
      `kelvors-arena --jobs 1 ${(1000 / nativeSeconds).toFixed(0)} a second`);
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((x) => x.name === 'TaskDuration').value;
    await pause(1000);
    const b0 = await busy(), w0 = Date.now();
    await pause(10000);
    console.log(`workshop idle: main thread busy ${(100 * (await busy() - b0) / ((Date.now() - w0) / 1000)).toFixed(2)} % of 10 s`);
  });
}

await browser.close();
stopServer();
fs.rmSync(scratch, { recursive: true, force: true });
finish();
