// The page around the game in the browser: the canvas, the keys, the waits
// the program gives back to the browser, the game's folder in IndexedDB,
// import and download of robot files, the sound, and window.kelvors for
// tests and players' scripts. Compiled into kelvors.js ahead of the
// program (emcc --pre-js), so it shares the program's Module and FS.
'use strict';

(function () {
  const Folder = '/kelvors';
  const Width = 640, Height = 350;
  // The type-ahead the page keeps for the program, as small as the PC's.
  const MaxEvents = 32;

  const params = new URLSearchParams(window.location.search);
  const canvas = document.getElementById('kelvors-screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(Width, Height);
  const messages = document.getElementById('kelvors-messages');
  const importInput = document.getElementById('kelvors-import');
  const exportSelect = document.getElementById('kelvors-export');
  const closed = document.getElementById('kelvors-closed');

  const events = [];
  let waker = null;
  let running = true;
  let shown = false;
  let lastMode = 'text';
  let resolveReady, rejectReady;
  // What the program printed, for the reason of an end before any picture.
  const printed = [];

  const api = {
    ready: new Promise((resolve, reject) => { resolveReady = resolve; rejectReady = reject; }),
    exitCode: null,
    // Pictures put on the canvas so far.
    frames: 0,
    mode() {
      if (running && shown) lastMode = Module._kelvors_mode() ? 'graphics' : 'text';
      return lastMode;
    },
    screenText() {
      if (!running || !shown) return '';
      return UTF8ToString(Module._kelvors_screen_text());
    },
    files() {
      try {
        return FS.readdir(Folder)
          .filter((name) => name !== '.' && name !== '..' && FS.isFile(FS.stat(Folder + '/' + name).mode))
          .sort();
      } catch (e) {
        return [];
      }
    },
  };
  window.kelvors = api;
  // A page that does not wait for ready is not told of its rejection.
  api.ready.catch(() => {});

  // ---- the screen ----

  // The messages under the canvas do not take its room: the page scrolls
  // to them instead.
  function fitScreen() {
    const help = document.getElementById('kelvors-help');
    const room = Math.max(100, window.innerHeight - help.offsetHeight - 24);
    const width = Math.max(320, Math.min(window.innerWidth - 16, Math.floor(room * 4 / 3)));
    canvas.style.width = width + 'px';
    canvas.style.height = Math.round(width * 3 / 4) + 'px';
  }
  if (params.get('scale') === 'sharp') canvas.style.imageRendering = 'pixelated';
  window.addEventListener('resize', fitScreen);
  fitScreen();

  function show(pixels) {
    image.data.set(pixels);
    context.putImageData(image, 0, 0);
    api.frames += 1;
    if (!shown) {
      shown = true;
      api.firstPictureMs = performance.now();
      resolveReady();
    }
  }

  // ---- the waits ----

  // One turn of the browser's event loop without a timer's 4 ms clamp.
  const channel = new MessageChannel();
  const hops = [];
  channel.port1.onmessage = () => {
    const hop = hops.shift();
    if (hop) hop();
  };

  function wait(ms, wakeOnKey) {
    return new Promise((resolve) => {
      if (wakeOnKey && events.length > 0) {
        resolve();
        return;
      }
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        timer = null;
        if (waker === done) waker = null;
        resolve();
      };
      if (wakeOnKey) waker = done;
      if (ms === 0) {
        hops.push(done);
        channel.port2.postMessage(0);
      } else if (ms > 0) {
        timer = setTimeout(done, ms);
      }
    });
  }

  // ---- the keys ----

  // Keys the browser keeps: reload, full screen, its developer tools.
  function browserKey(e) {
    if (e.key === 'F5' || e.key === 'F11' || e.key === 'F12') return true;
    if (e.ctrlKey && (e.key === 'r' || e.key === 'R')) return true;
    if (e.ctrlKey && e.shiftKey && /^[ijcIJC]$/.test(e.key)) return true;
    return false;
  }

  function inControl(target) {
    return target && target.closest && target.closest('input, select, button, a');
  }

  window.addEventListener('keydown', (e) => {
    if (!running || inControl(e.target) || browserKey(e)) return;
    // Help, focus moves, going back, the menu bar, scrolling: the game's.
    e.preventDefault();
    startSound();
    if (['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock', 'Dead',
         'Unidentified', 'Process'].includes(e.key)) return;
    const alt = e.altKey && !e.getModifierState('AltGraph');
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (alt ? 4 : 0);
    if (events.length < MaxEvents) events.push({ code: e.code, key: e.key, mods });
    if (waker) waker();
  });
  // A lone Alt would open the browser's menu when it is let go.
  window.addEventListener('keyup', (e) => {
    if (running && !inControl(e.target) && !browserKey(e)) e.preventDefault();
  });

  function takeEvent() {
    return events.length > 0 ? events.shift() : null;
  }

  // ---- the sound ----

  let audio = null;
  function startSound() {
    // Browsers allow sound only after a gesture: the first key starts it.
    if (audio || !window.AudioContext) return;
    try {
      audio = new AudioContext();
      const node = audio.createScriptProcessor(1024, 0, 1);
      node.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        if (!running) {
          out.fill(0);
          return;
        }
        const at = Module._kelvors_render_audio(out.length, audio.sampleRate) >> 2;
        out.set(HEAPF32.subarray(at, at + out.length));
      };
      node.connect(audio.destination);
    } catch (e) {
      audio = null;
    }
  }

  // ---- the folder ----

  // One write-through at a time: IndexedDB is asked in turn. Gives whether
  // the folder is stored: the browser may refuse (its storage full).
  let persisting = Promise.resolve(true);
  function persist() {
    persisting = persisting.then(() => new Promise((resolve) => {
      FS.syncfs(false, (err) => {
        if (err) console.error('Kelvors: the game folder could not be stored', err);
        resolve(!err);
      });
    }));
    return persisting.then((stored) => {
      listFiles();
      return stored;
    });
  }

  // A robot file's name as the game loads it: the robot's name, 1 to 8
  // printable ASCII characters without blanks, dots, path or wildcard
  // characters (what a player can type back in the factory), and .KEL; it
  // replaces a file of the same name in any case.
  function folderName(name) {
    if (!/^[!-~]{1,8}\.kel$/i.test(name) || /[./\\:*?]/.test(name.slice(0, -4))) return null;
    const existing = api.files().find((f) => f.toUpperCase() === name.toUpperCase());
    return existing || name;
  }

  // A name from outside as it may be shown: anything but printable ASCII as
  // its code, so that no character turns the text round or hides in it.
  function shownName(name) {
    return name.replace(/[^ -~]/gu, (c) => '\\u{' + c.codePointAt(0).toString(16) + '}');
  }

  importInput.addEventListener('change', async () => {
    const taken = [], refused = [], before = new Map();
    for (const file of importInput.files) {
      const name = folderName(file.name);
      if (name === null || file.size > 65536) {
        refused.push(file.name);
        continue;
      }
      if (!before.has(name)) before.set(name, api.files().includes(name) ? FS.readFile(Folder + '/' + name) : null);
      FS.writeFile(Folder + '/' + name, new Uint8Array(await file.arrayBuffer()));
      taken.push(name);
    }
    importInput.value = '';
    const stored = taken.length === 0 || await persist();
    if (!stored) {
      // The browser would not keep them: the folder holds only what it does.
      before.forEach((old, name) => {
        if (old) FS.writeFile(Folder + '/' + name, old);
        else FS.unlink(Folder + '/' + name);
      });
      listFiles();
    }
    let text = '';
    if (taken.length) text += (stored ? 'Imported: ' : 'The browser could not store: ') + taken.join(', ') + '. ';
    if (refused.length) {
      text += 'Not robot files the game can load (a name of 1 to 8 characters, no blanks, dots or : / \\ * ?, ' +
        'and .KEL, at most 64 KB): ' + refused.map(shownName).join(', ') + '.';
    }
    say(text);
    canvas.focus();
  });

  function listFiles() {
    const names = api.files();
    const keep = exportSelect.options[0];
    exportSelect.replaceChildren(keep);
    for (const name of names) exportSelect.add(new Option(name, name));
  }

  function download(name) {
    const data = FS.readFile(Folder + '/' + name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  exportSelect.addEventListener('focus', listFiles);
  exportSelect.addEventListener('mousedown', listFiles);
  exportSelect.addEventListener('change', () => {
    const name = exportSelect.value;
    exportSelect.selectedIndex = 0;
    if (name && api.files().includes(name)) download(name);
    canvas.focus();
  });

  // ---- the program ----

  function say(text) {
    messages.textContent += text + '\n';
    messages.hidden = messages.textContent.trim() === '';
    fitScreen();
  }

  function exited(code) {
    lastMode = api.mode();
    running = false;
    api.exitCode = code;
    // Ended before its first picture (a command line it refused): ready
    // says why, in the program's words.
    if (!shown) {
      const said = printed.join('\n').replace(/\x07/g, '').trim();
      rejectReady(new Error(said || 'Kelvors ended with exit code ' + code));
    }
    if (audio) audio.close();
    document.getElementById('kelvors-exit-code').textContent = String(code);
    closed.hidden = false;
    document.getElementById('kelvors-again').focus();
  }
  document.getElementById('kelvors-again').addEventListener('click', () => window.location.reload());
  // The program's end unwinds its stack with an ExitStatus, which a wait it
  // was resumed from hands on as a rejected promise: the end is told by
  // exited(), not by an error in the page.
  window.addEventListener('unhandledrejection', (e) => {
    if (!running && e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
  });

  Module.kelvorsPage = { takeEvent, wait, show, persist, exited };
  Module.arguments = (params.get('args') || '').split(/\s+/).filter((word) => word !== '');
  Module.print = (text) => {
    printed.push(text);
    say(text);
  };
  Module.printErr = (text) => {
    printed.push(text);
    console.warn(text);
  };
  // Nothing to read from: a key asked for on the terminal is there at once.
  Module.stdin = () => null;
  // The packed files are loaded by a step of their own: add to the steps.
  (Module.preRun = Module.preRun || []).push(() => {
    FS.mkdir(Folder);
    FS.mount(IDBFS, {}, Folder);
    addRunDependency('kelvors-folder');
    FS.syncfs(true, (err) => {
      if (err) console.error('Kelvors: the game folder could not be read', err);
      removeRunDependency('kelvors-folder');
    });
  });
  (Module.postRun = Module.postRun || []).push(listFiles);
  canvas.focus();
})();
