// The hill looked at in Debian's headless Chromium, as a player would: the
// leaderboard, a robot's page, a battle's page, the form refusing a robot
// with the checker's findings at their lines, the form taking one, and the
// leaderboard, left open, showing it ranked without a reload.
//
//   node test.mjs KELVORS_HILL ROBOTS_DIR SHOTS_DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [hillProgram, robotsDir, shotsDir] = process.argv.slice(2, 5).map((arg) => path.resolve(arg));
fs.mkdirSync(shotsDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvors-hill-'));
const portFile = path.join(scratch, 'port');
const args = ['serve', '--data', path.join(scratch, 'hill'), '--listen', '127.0.0.1:0', '--port-file', portFile,
  '--seed', '17', '--battles', '10', '--jobs', '2'];
if (process.getuid && process.getuid() === 0) args.push('--allow-root');
const hill = spawn(hillProgram, args, { stdio: ['ignore', 'inherit', 'inherit'] });
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
for (let i = 0; i < 200 && !fs.existsSync(portFile); ++i) await pause(100);
if (!fs.existsSync(portFile)) {
  hill.kill('SIGKILL');
  throw new Error('the hill did not start');
}
const site = `http://127.0.0.1:${fs.readFileSync(portFile, 'utf8').trim()}`;

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) { ++passed; console.log(`ok   ${what}`); } else { ++failed; console.log(`FAIL ${what}`); }
}
const source = (name) => fs.readFileSync(path.join(robotsDir, `${name}.txt`), 'utf8');
async function settled() {
  for (let i = 0; i < 600; ++i) {
    const status = await (await fetch(`${site}/api/status`)).json();
    if (status.pending === 0) return status;
    await pause(100);
  }
  throw new Error('the battles were not fought in time');
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-dev-shm-usage', '--disable-gpu'],
});
try {
  for (const name of ['hunter', 'rammer', 'sniper', 'castor', 'pollux']) {
    const res = await fetch(`${site}/api/robots/${name}?publish=1`, { method: 'PUT', headers: { 'Content-Type': 'text/plain' }, body: source(name) });
    check(res.status === 201, `upload ${name}`);
  }
  await settled();

  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 900 });
  const problems = [];
  // A refusal is a 400 the browser reports; anything else is a fault.
  page.on('console', (m) => { if (m.type() === 'error' && !/status of 400/.test(m.text())) problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));

  await page.goto(`${site}/`, { waitUntil: 'load' });
  const rows = await page.$$eval('table.standings tr', (r) => r.length - 1);
  check(rows === 5, `the leaderboard ranks the five robots (${rows})`);
  check(await page.$('svg.chart') !== null, 'the leaderboard draws the ratings');
  await page.screenshot({ path: path.join(shotsDir, 'leaderboard.png'), fullPage: true });

  const first = await page.$eval('table.standings tr:nth-child(2) td.name a', (a) => a.textContent);
  await Promise.all([page.waitForNavigation(), page.click('table.standings tr:nth-child(2) td.name a')]);
  const headings = await page.$$eval('h2', (h) => h.map((x) => x.textContent));
  check(headings.includes('Pairings') && headings.includes('Problem robots'), `${first}'s page shows its pairings and problem robots`);
  check(await page.$$eval('table.pairings tr', (r) => r.length - 1) === 4, `${first} met the four others`);
  check(await page.$('pre.source') !== null, `${first}'s published source is shown`);
  await page.screenshot({ path: path.join(shotsDir, 'robot.png'), fullPage: true });

  const battle = await page.$eval('a[href^="/battles/"]', (a) => a.getAttribute('href'));
  await page.goto(`${site}${battle}`, { waitUntil: 'load' });
  const replay = await page.$eval('a[download]', (a) => a.getAttribute('href'));
  check(/^\/api\/battles\/\d+\/replay$/.test(replay), 'the battle page offers its replay');
  const replayText = await (await fetch(`${site}${replay}`)).text();
  check(replayText.startsWith('KELVORS REPLAY 1'), 'the replay is a replay file');
  await page.screenshot({ path: path.join(shotsDir, 'battle.png'), fullPage: true });

  await page.goto(`${site}/compare?a=hunter&b=rammer`, { waitUntil: 'load' });
  await page.screenshot({ path: path.join(shotsDir, 'compare.png'), fullPage: true });

  // The leaderboard stays open in a second tab while a robot is submitted.
  const board = await browser.newPage();
  await board.setViewport({ width: 1100, height: 900 });
  board.on('pageerror', (e) => problems.push(String(e)));
  await board.goto(`${site}/`, { waitUntil: 'load' });

  // Input goes to the tab in front.
  await page.bringToFront();
  await page.goto(`${site}/submit`, { waitUntil: 'load' });
  await page.screenshot({ path: path.join(shotsDir, 'submit.png'), fullPage: true });
  await page.type('#name', 'broken');
  await page.$eval('#source', (t, text) => { t.value = text; }, 'armor: 10\nmax energy: 10\nmax memory: 6\nprogram:\nSetAim East\nFLY AWAY\nEndif\n');
  await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  const marked = await page.$$eval('pre.source .error', (s) => s.map((x) => x.id));
  check(marked.includes('line-6') && marked.includes('line-7'), `the refusal marks lines 6 and 7 (${marked})`);
  await page.screenshot({ path: path.join(shotsDir, 'submit-refused.png'), fullPage: true });

  await page.goto(`${site}/submit`, { waitUntil: 'load' });
  await page.type('#name', 'dodger');
  await page.$eval('#source', (t, text) => { t.value = text; }, source('dodger'));
  await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  const token = await page.$eval('#token', (t) => t.textContent).catch(() => '');
  check(/^[0-9a-f]{64}$/.test(token), 'the form shows the new robot\'s token once');
  await page.screenshot({ path: path.join(shotsDir, 'submit-accepted.png'), fullPage: true });

  await settled();
  // A hidden page does not poll; the one looked at catches up.
  await board.bringToFront();
  const ranked = await board.waitForFunction(
    () => [...document.querySelectorAll('table.standings td.name a')].some((a) => a.textContent === 'dodger'),
    { timeout: 20000 }).then(() => true, () => false);
  check(ranked, 'the open leaderboard shows dodger ranked without a reload');
  await board.screenshot({ path: path.join(shotsDir, 'leaderboard-updated.png'), fullPage: true });
  check(problems.length === 0, `no script errors or refused resources (${problems.join('; ')})`);
} finally {
  await browser.close();
  hill.kill('SIGTERM');
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
