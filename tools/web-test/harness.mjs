// What the browser tests share: the static site served on the loopback
// address, Debian's headless Chromium, and the checks with their tally.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.json': 'application/json',
};

// Serves the files of `siteDir` (nothing outside it) on a free port of
// 127.0.0.1; `asked` lists every path asked for.
export async function serveSite(siteDir) {
  const asked = [];
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    asked.push(name);
    const file = path.join(siteDir, path.normalize(name));
    if (!file.startsWith(siteDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { site: `http://127.0.0.1:${server.address().port}/`, asked, close: () => server.close() };
}

export function launchChromium(extraArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--disable-dev-shm-usage', '--disable-gpu', ...extraArgs,
    ],
  });
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function expect(condition, what) {
  if (!condition) throw new Error(what);
}

// Named checks run one after another, a failure told and counted without
// stopping the rest; finish() says the tally under `title` and ends the
// process with its exit code.
export function checks(title) {
  let passed = 0, failed = 0;
  return {
    async check(name, body) {
      try {
        await body();
        passed += 1;
        console.log(`ok   ${name}`);
      } catch (e) {
        failed += 1;
        console.log(`FAIL ${name}: ${e.stack || e}`);
      }
    },
    finish() {
      console.log(`${title}: ${passed} passed, ${failed} failed`);
      process.exit(failed === 0 ? 0 : 1);
    },
  };
}
