// The workshop page: a robot's source edited with the checker's findings
// under its lines, fights in a Web Worker, the battles watched on the
// game's own battle screen and minds page, shared by a link. Everything
// that knows the rules is the game's code in kelvors-workshop.wasm; this is
// only the page around it. window.kelvorsWorkshop serves tests and scripts.
'use strict';

(function () {
  const Folder = '/kelvors';
  const MaxTurns = 5000;
  const Barriers = 20;
  const StartingCredits = 150;
  const PartMax = 100;
  const ProgramLines = 100;
  const LineMax = 40;
  const Width = 640, Height = 350;
  const DraftKey = 'kelvors-workshop-draft';
  const ChallengeKey = 'kelvors-workshop-challenges';
  // The nine numbers of the source form, in file order.
  const Parts = ['credits', 'armor', 'firepower', 'max cream', 'max energy', 'max memory', 'max rockets',
    'rocket range', 'winnings'];
  const Bought = Parts.slice(1, 8);
  const Commands = new Set(['MOVE', 'BACKUP', 'TURN', 'SETAIM', 'SCAN', 'FIRE', 'SPILL', 'ADD', 'SUBTRACT', 'CLEAR',
    'SEND', 'PRINT', 'BEEP', 'WAIT', 'GOTO', 'GOSUB', 'RETURN', 'IF', 'ENDIF', 'REPEAT', 'UNTIL', 'DONE']);
  const Keywords = new Set(['AHEAD', 'AHEADRIGHT', 'RIGHT', 'BEHINDRIGHT', 'BEHIND', 'BEHINDLEFT', 'LEFT', 'AHEADLEFT',
    'KELVORCOUNT', 'NOTHINGCOUNT', 'CREAMCOUNT', 'BARRIERCOUNT', 'GETX', 'GETY', 'GETAIM', 'ROCKETSUPPLY',
    'CREAMSUPPLY', 'ALIVE', 'RANDOM', 'GETBUFFER', 'GETKEY', 'NOTHING', 'BARRIER', 'KELVOR', 'CREAM', 'NORTH',
    'NORTHEAST', 'EAST', 'SOUTHEAST', 'SOUTH', 'SOUTHWEST', 'WEST', 'NORTHWEST', '=', '<>', '<', '>']);
  const Sample = 'credits: 0\narmor: 20\nfirepower: 30\nmax cream: 0\nmax energy: 40\nmax memory: 7\n' +
    'max rockets: 40\nrocket range: 13\nwinnings: 0\nprogram:\nIf Ahead = Kelvor\nFire\nEndif\nTurn 1\n' +
    'If Ahead = Nothing\nMove\nEndif\n';

  const $ = (id) => document.getElementById(id);
  let resolveReady;
  const api = { ready: new Promise((resolve) => { resolveReady = resolve; }) };
  window.kelvorsWorkshop = api;

  let M = null;
  // What the checker found for the text shown: {line, textLine, severity, message}.
  let shownFindings = [];

  // ---- calling the module ----

  function withBytes(bytes, body) {
    const at = M._malloc(Math.max(bytes.length, 1));
    M.HEAPU8.set(bytes, at);
    try {
      return body(at, bytes.length);
    } finally {
      M._free(at);
    }
  }
  const replyBytes = (at) => M.HEAPU8.slice(at, at + M._kw_reply_size());
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // A source text as a robot file's bytes, or an Error with the game's reason.
  function buildKel(text) {
    const bytes = replyBytes(M.ccall('kw_build', 'number', ['string'], [text]));
    if (bytes[0] === 0x21) return new Error(decoder.decode(bytes.subarray(1)));
    return bytes;
  }
  function sourceOfKel(bytes) {
    const text = decoder.decode(withBytes(bytes, (at, n) => replyBytes(M._kw_source_of(at, n))));
    if (text.startsWith('!')) return new Error(text.slice(1));
    return text;
  }
  function setRobots(list) {
    M._kw_clear_robots();
    for (const r of list) {
      const said = withBytes(r.bytes, (at, n) =>
        M.ccall('kw_add_robot', 'string', ['number', 'number', 'number', 'string'], [r.kind, at, n, r.name]));
      if (said) throw new Error(said);
    }
  }

  // ---- the robot's text and parts ----

  const isProgramMark = (row) => /^\s*program:\s*$/i.test(row);
  function programStart(rows) {
    const i = rows.findIndex(isProgramMark);
    return i < 0 ? rows.length : i + 1;
  }
  function partRow(rows, part) {
    const end = programStart(rows) - 1;
    const re = new RegExp('^\\s*' + part.replace(' ', '\\s+') + '\\s*:', 'i');
    for (let i = 0; i < end; i++) if (re.test(rows[i])) return i;
    return -1;
  }
  function partValues(rows) {
    const values = {};
    for (const part of Parts) {
      const i = partRow(rows, part);
      const m = i < 0 ? null : /:\s*(-?\d+)\s*$/.exec(rows[i]);
      values[part] = m ? Number(m[1]) : 0;
    }
    return values;
  }

  // ---- the highlighting ----

  // Cuts a program line as the game's tokenizer does, for colours only:
  // blanks separate; <, =, > and <> stand alone; a token starting with a
  // letter, digit, -, . or / runs to a blank or a relation; any other
  // character is a token of its own.
  function tokens(line) {
    const out = [];
    let i = 0;
    while (i < line.length) {
      const c = line[i];
      if (c === ' ' || c === '\t') { i++; continue; }
      let j = i + 1;
      if (c === '<' && line[j] === '>') j++;
      else if (/[A-Za-z0-9\-./]/.test(c)) while (j < line.length && !/[ \t<=>]/.test(line[j])) j++;
      out.push({ from: i, to: j, text: line.slice(i, j) });
      i = j;
    }
    return out;
  }
  function tokenClass(token) {
    const word = token.text.toUpperCase();
    if (/^-?\d+$/.test(word)) return 't-number';
    if (Keywords.has(word)) return 't-keyword';
    if (/^[A-Z@]/.test(word)) return 't-variable';
    return '';
  }
  const escapeHtml = (s) => s.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
  function span(cls, text) {
    return cls ? `<span class="${cls}">${escapeHtml(text)}</span>` : escapeHtml(text);
  }
  function highlightProgram(line) {
    let html = '';
    let at = 0;
    const list = tokens(line);
    list.forEach((t, n) => {
      html += escapeHtml(line.slice(at, t.from));
      let cls = n === 0 ? (Commands.has(t.text.toUpperCase()) ? 't-command' : '') : tokenClass(t);
      if (n === 0 && list.length > 1 && list[1].text === '=') cls = 't-variable';
      html += span(cls, t.text);
      at = t.to;
    });
    html += escapeHtml(line.slice(at));
    if (line.length <= LineMax) return html;
    // What the game never reads, past the fortieth character.
    return highlightProgram(line.slice(0, LineMax)) + span('t-over', line.slice(LineMax));
  }
  function highlightHeader(line) {
    if (/^\s*#/.test(line)) return span('t-comment', line);
    const m = /^(\s*[A-Za-z ]+:)(.*)$/.exec(line);
    if (!m) return escapeHtml(line);
    return span('t-attribute', m[1]) + span(/^\s*-?\d+\s*$/.test(m[2]) ? 't-number' : '', m[2]);
  }

  // ---- the help, from the manual ----

  const help = new Map();
  function helpEntry(word) {
    const w = word.toUpperCase();
    if (help.has(w)) return help.get(w);
    if (/^[A-Z]/.test(w) && help.has('#VARIABLE') && !Commands.has(w)) return help.get('#VARIABLE');
    if (/^-?\d+$/.test(w)) return help.get('#NUMBER');
    return null;
  }
  async function loadHelp() {
    let text;
    try {
      text = await (await fetch('language.html')).text();
    } catch (e) {
      return;
    }
    const doc = new DOMParser().parseFromString(text, 'text/html');
    const anchorOf = (el) => {
      let at = el;
      while (at) {
        let prev = at.previousElementSibling;
        while (prev && !/^H[1-6]$/.test(prev.tagName)) prev = prev.previousElementSibling;
        if (prev && prev.id) return prev.id;
        at = at.parentElement;
      }
      return '';
    };
    const keep = (word, html, anchor) => {
      if (!help.has(word)) help.set(word, { html, anchor });
    };
    // "**MOVE** — ...": a command's paragraph; "*variable* **=** ...".
    for (const p of doc.querySelectorAll('p')) {
      // A pointer onward is no help; the paragraph it points to is.
      if (/see the next section/.test(p.textContent)) continue;
      for (const strong of p.querySelectorAll('strong')) {
        const word = strong.textContent.trim().toUpperCase();
        if (Commands.has(word) || word === '=') keep(word, p.innerHTML, anchorOf(p));
      }
    }
    // The sensors' table, the operands' table: each row's code words.
    for (const row of doc.querySelectorAll('tr')) {
      const cells = row.querySelectorAll('td');
      if (cells.length < 2) continue;
      for (const code of cells[0].querySelectorAll('code')) {
        for (const w of code.textContent.split(/[^A-Za-z<>=]+/)) {
          const word = w.toUpperCase();
          if (Keywords.has(word)) keep(word, `<code>${escapeHtml(code.textContent)}</code>: ${cells[1].innerHTML}`, anchorOf(row.closest('table')));
        }
      }
    }
    // The quick reference's paragraph of relations, cell codes and directions.
    for (const p of doc.querySelectorAll('p')) {
      if (!/^Relations:/.test(p.textContent)) continue;
      for (const code of p.querySelectorAll('code')) keep(code.textContent.toUpperCase(), p.innerHTML, anchorOf(p));
      for (const d of ['NORTHEAST', 'EAST', 'SOUTHEAST', 'SOUTH', 'SOUTHWEST', 'WEST']) keep(d, p.innerHTML, anchorOf(p));
    }
    const variables = doc.getElementById('numbers-and-variables');
    if (variables) {
      let p = variables.nextElementSibling;
      while (p && !(p.tagName === 'P' && /26 variables/.test(p.textContent))) p = p.nextElementSibling;
      if (p) keep('#VARIABLE', p.innerHTML, 'numbers-and-variables');
      keep('#NUMBER', variables.nextElementSibling.innerHTML, 'numbers-and-variables');
    }
  }
  function showHelp(word) {
    const aside = $('ws-help');
    const entry = word ? helpEntry(word) : null;
    if (!entry) return;
    aside.innerHTML = `<h3>${escapeHtml(word.toUpperCase())}</h3><p>${entry.html}</p>` +
      `<p><a href="language.html#${entry.anchor}" target="_blank">In the manual</a></p>`;
    for (const a of aside.querySelectorAll('a[href^="#"]')) a.href = 'language.html' + a.getAttribute('href');
  }
  const plainHelp = (word) => {
    const entry = word ? helpEntry(word) : null;
    if (!entry) return '';
    const div = document.createElement('div');
    div.innerHTML = entry.html;
    return div.textContent;
  };

  // ---- the editor: one input a line, the findings between them ----

  const editorRoot = $('ws-editor');
  let rows = [];  // {el, input, hl, gutter}
  let notes = [];
  let charWidth = 8;

  function makeRow(text) {
    const el = document.createElement('div');
    el.className = 'row';
    const gutter = document.createElement('span');
    gutter.className = 'gutter';
    const cell = document.createElement('div');
    cell.className = 'cell';
    const hl = document.createElement('div');
    hl.className = 'hl';
    const input = document.createElement('input');
    input.spellcheck = false;
    input.autocomplete = 'off';
    input.value = text;
    cell.append(hl, input);
    el.append(gutter, cell);
    const row = { el, input, hl, gutter };
    input.addEventListener('input', () => {
      if (input.value.includes('\n')) return splitPasted(row);
      edited();
    });
    input.addEventListener('keydown', (e) => rowKey(e, row));
    input.addEventListener('scroll', () => { hl.scrollLeft = input.scrollLeft; });
    input.addEventListener('keyup', () => caretHelp(row));
    input.addEventListener('click', () => caretHelp(row));
    input.addEventListener('focus', () => caretHelp(row));
    input.addEventListener('mousemove', (e) => {
      const column = Math.floor((e.offsetX + input.scrollLeft - 2) / charWidth);
      input.title = plainHelp(wordAt(input.value, column));
    });
    input.addEventListener('paste', (e) => {
      const text = (e.clipboardData || window.clipboardData).getData('text');
      if (!text.includes('\n')) return;
      e.preventDefault();
      const start = input.selectionStart, end = input.selectionEnd;
      input.value = input.value.slice(0, start) + text.replace(/\r\n?/g, '\n') + input.value.slice(end);
      splitPasted(row);
    });
    return row;
  }

  function wordAt(line, column) {
    for (const t of tokens(line)) if (column >= t.from && column <= t.to) return t.text;
    return '';
  }
  function caretHelp(row) {
    showHelp(wordAt(row.input.value, row.input.selectionStart));
  }

  function splitPasted(row) {
    const i = rows.indexOf(row);
    const parts = row.input.value.split('\n');
    row.input.value = parts[0];
    const added = parts.slice(1).map(makeRow);
    rows.splice(i + 1, 0, ...added);
    layout();
    const last = added.length ? added[added.length - 1] : row;
    last.input.focus();
    edited();
  }

  function focusRow(i, column) {
    const row = rows[Math.max(0, Math.min(rows.length - 1, i))];
    row.input.focus();
    const at = Math.min(column, row.input.value.length);
    row.input.setSelectionRange(at, at);
  }

  function rowKey(e, row) {
    const i = rows.indexOf(row);
    const input = row.input;
    const caret = input.selectionStart;
    const collapsed = input.selectionStart === input.selectionEnd;
    if (e.key === 'Enter') {
      e.preventDefault();
      const next = makeRow(input.value.slice(input.selectionEnd));
      input.value = input.value.slice(0, caret);
      rows.splice(i + 1, 0, next);
      layout();
      focusRow(i + 1, 0);
      edited();
    } else if (e.key === 'Backspace' && collapsed && caret === 0 && i > 0) {
      e.preventDefault();
      const prev = rows[i - 1];
      const at = prev.input.value.length;
      prev.input.value += input.value;
      rows.splice(i, 1);
      layout();
      focusRow(i - 1, at);
      edited();
    } else if (e.key === 'Delete' && collapsed && caret === input.value.length && i < rows.length - 1) {
      e.preventDefault();
      input.value += rows[i + 1].input.value;
      rows.splice(i + 1, 1);
      layout();
      focusRow(i, caret);
      edited();
    } else if (e.key === 'ArrowUp' && i > 0) {
      e.preventDefault();
      focusRow(i - 1, caret);
    } else if (e.key === 'ArrowDown' && i < rows.length - 1) {
      e.preventDefault();
      focusRow(i + 1, caret);
    } else if (e.key === 'PageUp' || e.key === 'PageDown') {
      e.preventDefault();
      focusRow(i + (e.key === 'PageUp' ? -20 : 20), caret);
    }
  }

  const editorText = () => rows.map((r) => r.input.value).join('\n');

  function setEditorText(text) {
    const lines = text.replace(/\r\n?/g, '\n').replace(/\n$/, '').split('\n');
    rows = lines.map(makeRow);
    layout();
    edited();
  }

  // The rows in order with the findings under them, the gutter numbered
  // with the program's line numbers.
  function layout() {
    const first = programStart(rows.map((r) => r.input.value));
    const children = [];
    rows.forEach((row, i) => {
      const line = i >= first ? i - first + 1 : 0;
      row.gutter.textContent = line ? String(line) : '';
      row.gutter.classList.toggle('past', line > ProgramLines);
      row.el.classList.toggle('program', line > 0);
      row.hl.innerHTML = line ? highlightProgram(row.input.value) : highlightHeader(row.input.value);
      children.push(row.el);
      for (const f of shownFindings) {
        if (f.textLine === i + 1) children.push(noteFor(f));
      }
    });
    const top = shownFindings.filter((f) => f.textLine < 1 || f.textLine > rows.length).map(noteFor);
    // The rows stay where they are, so that the one typed in keeps its
    // caret: the old notes and rows gone go, the new ones are put in.
    const wanted = [...top, ...children];
    const keep = new Set(wanted);
    for (const node of [...editorRoot.children]) if (!keep.has(node)) node.remove();
    let cursor = editorRoot.firstChild;
    for (const node of wanted) {
      if (node === cursor) cursor = cursor.nextSibling;
      else editorRoot.insertBefore(node, cursor);
    }
  }
  function noteFor(f) {
    const div = document.createElement('div');
    div.className = 'note ' + f.severity;
    div.textContent = `${f.severity}: ${f.message}`;
    return div;
  }

  let rendering = false;
  function edited() {
    const text = editorText();
    shownFindings = JSON.parse(M.ccall('kw_check', 'string', ['string'], [text + '\n']));
    const lines = rows.length - programStart(rows.map((r) => r.input.value));
    const count = $('ws-lines');
    count.textContent = `${lines} / ${ProgramLines} lines`;
    count.classList.toggle('over', lines > ProgramLines);
    layout();
    if (!rendering) showParts();
    try {
      localStorage.setItem(DraftKey, JSON.stringify({ name: robotName(), text }));
    } catch (e) {
      // A page without storage keeps the draft only while open.
    }
  }

  // ---- the parts ----

  const partInputs = {};
  function buildParts() {
    const box = $('ws-parts');
    for (const part of Bought) {
      const label = document.createElement('label');
      label.textContent = part + ' ';
      const input = document.createElement('input');
      input.type = 'number';
      input.min = '0';
      input.max = String(PartMax);
      input.addEventListener('input', () => partChanged(part, input));
      label.append(input);
      box.append(label);
      partInputs[part] = input;
    }
    const left = document.createElement('span');
    left.id = 'ws-credits';
    left.className = 'left';
    box.append(left);
  }
  function budget(values) {
    return StartingCredits + Math.max(0, values.winnings);
  }
  function showParts() {
    const values = partValues(rows.map((r) => r.input.value));
    const spent = Bought.reduce((n, p) => n + values[p], 0);
    for (const part of Bought) {
      const input = partInputs[part];
      if (document.activeElement !== input) input.value = String(values[part]);
      input.max = String(Math.min(PartMax, values[part] + Math.max(0, budget(values) - spent)));
    }
    const left = $('ws-credits');
    left.textContent = `credits left ${values.credits} (of ${budget(values)})`;
    left.className = values.credits + spent > budget(values) ? 'over' : 'left';
  }
  // A part's field changed: its line is written, and the credits left
  // follow, so that parts and credits never come to more than the budget.
  function partChanged(part, input) {
    const texts = rows.map((r) => r.input.value);
    const values = partValues(texts);
    const others = Bought.reduce((n, p) => n + (p === part ? 0 : values[p]), 0);
    let value = Math.floor(Number(input.value) || 0);
    value = Math.max(0, Math.min(PartMax, value, budget(values) - others));
    if (String(value) !== input.value && input.value !== '') input.value = String(value);
    setPart(part, value);
    setPart('credits', budget(values) - others - value);
    rendering = true;
    edited();
    rendering = false;
    showParts();
  }
  function setPart(part, value) {
    const texts = rows.map((r) => r.input.value);
    const i = partRow(texts, part);
    if (i >= 0) {
      rows[i].input.value = `${part}: ${value}`;
    } else {
      const at = Math.max(0, programStart(texts) - 1);
      rows.splice(at, 0, makeRow(`${part}: ${value}`));
    }
  }

  // ---- your robots, kept in the game's folder in IndexedDB ----

  const robotName = () => $('ws-name').value.trim().toUpperCase() || 'MYBOT';
  let persisting = Promise.resolve();
  function persist() {
    persisting = persisting.then(() => new Promise((resolve) => {
      M.FS.syncfs(false, (err) => {
        if (err) console.error('Kelvors workshop: the robots could not be stored', err);
        resolve();
      });
    }));
    return persisting;
  }
  function folderRobots() {
    try {
      return M.FS.readdir(Folder).filter((n) => /\.kel$/i.test(n)).sort();
    } catch (e) {
      return [];
    }
  }
  function listMine() {
    const select = $('ws-mine');
    select.replaceChildren(new Option('open\u2026', ''));
    for (const name of folderRobots()) select.add(new Option(name.replace(/\.kel$/i, ''), name));
  }
  const samples = () => {
    try {
      return M.FS.readdir('/data/robots').filter((n) => /\.kel$/i.test(n)).map((n) => n.replace(/\.kel$/i, '')).sort();
    } catch (e) {
      return [];
    }
  };
  function say(text) {
    $('ws-said').textContent = text;
  }
  function openText(name, text) {
    $('ws-name').value = name.slice(0, 8).toUpperCase();
    setEditorText(text);
  }

  async function save() {
    const bytes = buildKel(editorText() + '\n');
    if (bytes instanceof Error) {
      say('Not saved: ' + bytes.message);
      return false;
    }
    const name = robotName();
    if (!/^[A-Z0-9_\-]{1,8}$/.test(name)) {
      say('Not saved: a name is 1 to 8 letters, digits, - or _');
      return false;
    }
    M.FS.writeFile(`${Folder}/${name}.KEL`, bytes);
    await persist();
    listMine();
    fillOpponents();
    say(`Saved ${name}.KEL`);
    return true;
  }

  function download(kind) {
    if (kind === 'source') return encoder.encode(editorText() + '\n');
    const bytes = buildKel(editorText() + '\n');
    if (bytes instanceof Error) throw bytes;
    return bytes;
  }
  function offer(kind) {
    let bytes;
    try {
      bytes = download(kind);
    } catch (e) {
      say('No robot file: ' + e.message);
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: kind === 'source' ? 'text/plain' : 'application/octet-stream' }));
    link.download = robotName() + (kind === 'source' ? '.txt' : '.KEL');
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  async function importFile(file) {
    if (file.size > 65536) {
      say(`Not imported: ${file.name} is larger than a robot`);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const base = file.name.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_\-]/g, '').slice(0, 8) || 'IMPORTED';
    let text = /\.kel$/i.test(file.name) ? sourceOfKel(bytes) : decoder.decode(bytes);
    if (text instanceof Error) {
      say(`Not imported: ${file.name}: ${text.message}`);
      return;
    }
    openText(base, text);
    say(`Imported ${file.name}`);
  }

  // ---- fights ----

  let worker = null;
  let lastFight = null;
  function opponentRobot(id) {
    const [where, name] = id.split(':');
    if (where === 'sample') return { name, kind: 0, bytes: M.FS.readFile(`/data/robots/${name}.KEL`) };
    if (where === 'mine') return { name: name.replace(/\.kel$/i, ''), kind: 0, bytes: M.FS.readFile(`${Folder}/${name}`) };
    if (where === 'hill') return hillRobots.get(name);
    return null;
  }
  const hillRobots = new Map();
  function fillOpponents() {
    const box = $('ws-opponents');
    const checked = new Set([...box.querySelectorAll('input:checked')].map((i) => i.value));
    const legend = box.querySelector('legend');
    box.replaceChildren(legend);
    const add = (id, label) => {
      const l = document.createElement('label');
      const i = document.createElement('input');
      i.type = 'checkbox';
      i.value = id;
      i.checked = checked.has(id);
      l.append(i, ' ' + label);
      box.append(l);
    };
    for (const s of samples()) add('sample:' + s, s);
    for (const f of folderRobots()) add('mine:' + f, f.replace(/\.kel$/i, '') + ' (yours)');
    for (const name of hillRobots.keys()) add('hill:' + name, name + ' (hill)');
    if (!box.querySelector('input:checked') && box.querySelector('input')) box.querySelector('input').checked = true;
  }
  // Served by a hill, the page offers its robots too: GET /api/robots
  // answers [{name, source}]. From a plain static server the request fails
  // and nothing is offered.
  async function loadHill() {
    if (location.protocol === 'file:') return;
    try {
      const answer = await fetch('/api/robots', { headers: { Accept: 'application/json' } });
      if (!answer.ok || !/json/.test(answer.headers.get('Content-Type') || '')) return;
      const list = await answer.json();
      if (!Array.isArray(list)) return;
      for (const r of list.slice(0, 200)) {
        if (!r || typeof r.name !== 'string' || typeof r.source !== 'string' || r.source.length > 65536) continue;
        const name = r.name.replace(/[^A-Za-z0-9_\-]/g, '').slice(0, 8);
        if (name) hillRobots.set(name, { name, kind: 1, bytes: encoder.encode(r.source) });
      }
      fillOpponents();
    } catch (e) {
      // No hill behind this site.
    }
  }

  function myRobot() {
    return { name: robotName(), kind: 1, bytes: encoder.encode(editorText() + '\n') };
  }

  // A robot the game refuses, or an opponent not offered, rejects the
  // promise as a failed fight does.
  async function fight({ opponents, battles, seed }) {
    const me = myRobot();
    const field = opponents.map((o) => (typeof o === 'string' ? o : o.id)).map((id) => {
      const r = opponentRobot(id.includes(':') ? id : 'sample:' + id);
      if (!r) throw new Error('no such opponent: ' + id);
      return r;
    });
    // A robot the game refuses cannot fight.
    setRobots([me]);
    battles = Math.max(1, Math.min(1000, Math.floor(battles)));
    seed = Math.max(0, Math.min(4294967295, Math.floor(seed))) >>> 0;
    const bar = $('ws-progress');
    bar.hidden = false;
    bar.max = field.length * battles;
    bar.value = 0;
    $('ws-fight-button').disabled = true;
    $('ws-result').textContent = 'Fighting\u2026';
    if (worker) worker.terminate();
    worker = new Worker('workshop-worker.js');
    return new Promise((resolve, reject) => {
      worker.onmessage = (event) => {
        const m = event.data;
        if (m.type === 'progress') {
          bar.value = m.done;
          api.progress = { done: m.done, total: m.total };
          return;
        }
        $('ws-fight-button').disabled = false;
        worker.terminate();
        worker = null;
        if (m.type === 'failed') {
          $('ws-result').textContent = 'The fight failed: ' + m.message;
          reject(new Error(m.message));
          return;
        }
        lastFight = { me, field, seed, battles: m.results };
        resolve(showResult(lastFight));
      };
      worker.onerror = (e) => {
        $('ws-fight-button').disabled = false;
        reject(new Error(e.message));
      };
      worker.postMessage({ me, opponents: field, battles, seed });
    });
  }

  function showResult(f) {
    const total = { wins: 0, losses: 0, draws: 0 };
    const each = f.field.map(() => ({ wins: 0, losses: 0, draws: 0 }));
    for (const b of f.battles) {
      const t = each[b.opponent];
      const kind = b.won ? 'wins' : b.drew ? 'draws' : 'losses';
      t[kind] += 1;
      total[kind] += 1;
    }
    // The league's rating of the robot against the field: one pair each.
    const tallies = each.flatMap((t, i) => [0, i + 1, t.wins, t.losses, t.draws]);
    const ratings = JSON.parse(withBytes(new Uint8Array(new Int32Array(tallies).buffer), (at) =>
      M.ccall('kw_ratings', 'string', ['number', 'number', 'number'], [f.field.length + 1, at, each.length])));
    const rows = each.map((t, i) => `<tr><td class="name">${escapeHtml(f.field[i].name)}</td><td>${t.wins}</td>` +
      `<td>${t.losses}</td><td>${t.draws}</td><td>${ratings[i + 1]}</td></tr>`).join('');
    $('ws-result').innerHTML = `<table><tr><th>against</th><th>wins</th><th>losses</th><th>draws</th><th>rating</th></tr>` +
      rows + `<tr><td class="name">all</td><td>${total.wins}</td><td>${total.losses}</td><td>${total.draws}</td>` +
      `<td>${escapeHtml(f.me.name)}: ${ratings[0]}</td></tr></table>` +
      `<div class="bar">Watch a battle: ${f.battles.map((b, k) => `<button type="button" data-watch="${k}" title="` +
        `${escapeHtml(f.field[b.opponent].name)}, seed ${b.rng}, ${b.turns} turns">${k + 1}${b.won ? '+' : b.drew ? '=' : '-'}</button>`).join('')}</div>`;
    for (const button of $('ws-result').querySelectorAll('[data-watch]')) {
      button.addEventListener('click', () => watch(Number(button.dataset.watch)));
    }
    const result = {
      ...total,
      rating: ratings[0],
      battles: f.battles.map((b) => ({ seed: b.rng, number: b.number, opponent: f.field[b.opponent].name,
        winner: b.winner, turns: b.turns })),
    };
    api.lastResult = result;
    return result;
  }

  // ---- the viewer ----

  const screen = $('ws-screen'), mind = $('ws-mind');
  const screenContext = screen.getContext('2d', { alpha: false });
  const mindContext = mind.getContext('2d', { alpha: false });
  const image = screenContext.createImageData(Width, Height);
  let watching = null;  // {robots, rng, number}
  let playTimer = null;
  const Keys = {
    right: [0, 77], left: [0, 75], down: [0, 80], up: [0, 72], pgdn: [0, 81], pgup: [0, 73], home: [0, 71],
    end: [0, 79], n: [110, 0], p: [112, 0], space: [32, 0], plus: [43, 0], minus: [45, 0],
  };

  function draw() {
    for (const [page, context] of [[0, screenContext], [1, mindContext]]) {
      const at = M._kw_view_pixels(page);
      image.data.set(M.HEAPU8.subarray(at, at + Width * Height * 4));
      context.putImageData(image, 0, 0);
    }
    const w = where();
    $('ws-where').textContent = `turn ${w.turn} of ${w.turns}, robot line ${w.line} of ${w.lines}` +
      (w.paused ? '' : ' (running)');
    $('ws-play').textContent = w.paused ? 'Play' : 'Pause';
    $('ws-turn').max = String(w.turns);
    showDamage(w);
  }
  const where = () => JSON.parse(M.ccall('kw_view_where', 'string', [], []));

  // The damage each robot dealt and took so far, and the last hits.
  function showDamage(w) {
    const names = watching ? watching.robots.map((r) => r.name) : [];
    const name = (slot) => escapeHtml(names[slot - 1] || `#${slot}`);
    const rows = w.damage.map((d, i) => `<tr><td class="name">${name(i + 1)}</td>` +
      `<td>${d.dealtByRockets + d.dealtByRamming}</td><td>${d.dealtByRockets}</td><td>${d.dealtByRamming}</td>` +
      `<td>${d.takenFromRockets + d.takenFromRamming}</td><td>${d.takenFromRockets}</td><td>${d.takenFromRamming}</td></tr>`).join('');
    const past = w.hits.filter((h) => h[0] <= w.line).slice(-6).reverse();
    const hits = past.map((h) => `<li>turn ${h[5]}: ${name(h[1])} ${h[3] === 'rocket' ? 'shot' : 'rammed'} ${name(h[2])}, ` +
      `${h[4]} damage</li>`).join('');
    $('ws-damage').innerHTML = `<table><tr><th>robot</th><th>dealt</th><th>by rockets</th><th>by ramming</th>` +
      `<th>taken</th><th>from rockets</th><th>from ramming</th></tr>${rows}</table>` +
      (hits ? `<ul>${hits}</ul>` : '<p>No hits yet.</p>');
  }

  function openViewer(robots, rng, number, line) {
    stopPlaying();
    setRobots(robots);
    const said = M.ccall('kw_view_open', 'string', ['number', 'number', 'number', 'number'],
      [rng >>> 0, MaxTurns, Barriers, number]);
    if (said) throw new Error(said);
    watching = { robots, rng: rng >>> 0, number };
    $('ws-viewer').hidden = false;
    $('ws-watching').textContent = robots.map((r) => r.name).join(' vs ') + `, battle ${number} (seed ${rng >>> 0})`;
    const slot = $('ws-slot');
    slot.replaceChildren(...robots.map((r, i) => new Option(`${i + 1} ${r.name}`, String(i + 1))));
    if (line) M._kw_view_seek_line(line);
    draw();
  }

  function watch(k) {
    if (!lastFight || !lastFight.battles[k]) throw new Error('no battle ' + k + ' in the last fight');
    const b = lastFight.battles[k];
    openViewer([lastFight.me, lastFight.field[b.opponent]], b.rng, b.number, 0);
    $('ws-viewer').scrollIntoView({ block: 'nearest' });
    screen.focus();
  }

  function key(name) {
    const [first, second] = Keys[name];
    M._kw_view_key(first, second);
    draw();
    if (!where().paused) play();
  }
  function stopPlaying() {
    if (playTimer !== null) clearTimeout(playTimer);
    playTimer = null;
  }
  // While the viewer runs, a turn a tick at its pace; the page sleeps
  // between them.
  function play() {
    stopPlaying();
    const tick = () => {
      playTimer = null;
      const moved = M._kw_view_advance();
      draw();
      const w = where();
      if (moved && !w.paused) playTimer = setTimeout(tick, Math.max(16, w.pace));
    };
    playTimer = setTimeout(tick, Math.max(16, where().pace));
  }
  function seekLine(line) {
    stopPlaying();
    M._kw_view_seek_line(Math.max(0, line));
    if (!where().paused) M._kw_view_key(32, 0);
    draw();
  }

  // The link holds the robots and the battle (compressed, in the fragment,
  // so that no server sees it) and the line it stands at.
  async function pack(object) {
    const stream = new Blob([JSON.stringify(object)]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    let binary = '';
    for (const b of bytes) binary += String.fromCharCode(b);
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  async function unpack(text) {
    if (text.length > 400000) throw new Error('the link is too long');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const json = await new Response(stream).text();
    if (json.length > 1000000) throw new Error('the link holds too much');
    return JSON.parse(json);
  }
  const toBase64 = (bytes) => {
    let binary = '';
    for (const b of bytes) binary += String.fromCharCode(b);
    return btoa(binary);
  };
  async function shareLink() {
    if (!watching) throw new Error('no battle is watched');
    const packed = await pack({
      v: 1, rng: watching.rng, n: watching.number, line: where().line,
      robots: watching.robots.map((r) => ({ name: r.name, kind: r.kind, bytes: toBase64(r.bytes) })),
    });
    const url = new URL(location.href);
    url.search = '';
    url.hash = 'battle=' + packed;
    return url.href;
  }
  async function openShared(hash) {
    const shared = await unpack(hash.slice('#battle='.length));
    if (!shared || shared.v !== 1 || !Array.isArray(shared.robots) || shared.robots.length < 1 || shared.robots.length > 5) {
      throw new Error('not a battle link');
    }
    const robots = shared.robots.map((r) => ({
      name: String(r.name).replace(/[^A-Za-z0-9_\-]/g, '').slice(0, 8) || 'ROBOT',
      kind: r.kind === 0 ? 0 : 1,
      bytes: Uint8Array.from(atob(String(r.bytes)), (c) => c.charCodeAt(0)),
    }));
    const number = Math.max(1, Math.min(10000, Math.floor(Number(shared.n) || 1)));
    openViewer(robots, Number(shared.rng) >>> 0, number, Math.max(0, Math.floor(Number(shared.line) || 0)));
  }

  // ---- challenges ----

  let ladder = [];
  function beaten() {
    try {
      return JSON.parse(localStorage.getItem(ChallengeKey) || '{}');
    } catch (e) {
      return {};
    }
  }
  function showLadder() {
    const done = beaten();
    const list = $('ws-ladder');
    list.replaceChildren();
    for (const step of ladder) {
      const li = document.createElement('li');
      li.className = done[step.name] ? 'beaten' : '';
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Take on';
      button.addEventListener('click', () => challenge(step.name));
      li.append(`${step.name} (rated ${Math.round(step.rating)}) `, button);
      if (done[step.name]) li.append(` ${done[step.name]}`);
      list.append(li);
    }
  }
  async function challenge(name) {
    const seed = Math.floor(Math.random() * 4294967296);
    $('ws-seed').value = String(seed);
    const result = await fight({ opponents: ['sample:' + name], battles: 10, seed });
    if (result.wins >= 7) {
      const done = beaten();
      done[name] = `${result.wins}/10 by ${robotName()}`;
      try {
        localStorage.setItem(ChallengeKey, JSON.stringify(done));
      } catch (e) {
        // Progress lasts as long as the page then.
      }
      say(`${name} beaten: ${result.wins} of 10`);
    } else {
      say(`${name} not beaten yet: ${result.wins} of 10 won, 7 needed`);
    }
    showLadder();
    return result;
  }

  // ---- start ----

  function wire() {
    $('ws-new').addEventListener('click', () => openText('MYBOT', Sample));
    $('ws-save').addEventListener('click', save);
    $('ws-download-kel').addEventListener('click', () => offer('kel'));
    $('ws-download-source').addEventListener('click', () => offer('source'));
    $('ws-import').addEventListener('change', async () => {
      const file = $('ws-import').files[0];
      $('ws-import').value = '';
      if (file) await importFile(file);
    });
    $('ws-mine').addEventListener('change', () => {
      const name = $('ws-mine').value;
      $('ws-mine').selectedIndex = 0;
      if (!name) return;
      const text = sourceOfKel(M.FS.readFile(`${Folder}/${name}`));
      if (text instanceof Error) say(`${name}: ${text.message}`);
      else openText(name.replace(/\.kel$/i, ''), text);
    });
    $('ws-fight-button').addEventListener('click', () => {
      const opponents = [...$('ws-opponents').querySelectorAll('input:checked')].map((i) => i.value);
      if (!opponents.length) {
        say('Choose an opponent');
        return;
      }
      fight({ opponents, battles: Number($('ws-battles').value), seed: Number($('ws-seed').value) })
        .catch((e) => say(e.message));
    });
    for (const button of $('ws-controls').querySelectorAll('[data-key]')) {
      button.addEventListener('click', () => key(button.dataset.key));
    }
    $('ws-go').addEventListener('click', () => {
      stopPlaying();
      M._kw_view_seek_turn(Math.max(0, Math.floor(Number($('ws-turn').value) || 0)));
      draw();
    });
    $('ws-slot').addEventListener('change', () => {
      M._kw_view_key(48 + Number($('ws-slot').value), 0);
      draw();
    });
    $('ws-share').addEventListener('click', async () => {
      $('ws-link').value = await shareLink();
      $('ws-link').select();
    });
    screen.addEventListener('keydown', (e) => {
      const names = { ArrowRight: 'right', ArrowLeft: 'left', ArrowDown: 'down', ArrowUp: 'up', PageDown: 'pgdn',
        PageUp: 'pgup', Home: 'home', End: 'end', n: 'n', N: 'n', p: 'p', P: 'p', ' ': 'space', '+': 'plus', '-': 'minus' };
      if (!names[e.key]) return;
      e.preventDefault();
      key(names[e.key]);
    });
  }

  async function start() {
    M = await KelvorsWorkshop();
    M.kelvorsMount(Folder);
    await new Promise((resolve) => M.FS.syncfs(true, (err) => {
      if (err) console.error('Kelvors workshop: your robots could not be read', err);
      resolve();
    }));
    const probe = document.createElement('span');
    probe.style.font = getComputedStyle(document.body).font;
    probe.textContent = 'x'.repeat(40);
    document.body.append(probe);
    charWidth = probe.getBoundingClientRect().width / 40 || 8;
    probe.remove();
    buildParts();
    wire();
    $('ws-loading').hidden = true;
    $('ws-main').hidden = false;
    let draft = null;
    try {
      draft = JSON.parse(localStorage.getItem(DraftKey) || 'null');
    } catch (e) {
      draft = null;
    }
    if (draft && typeof draft.text === 'string') openText(String(draft.name || 'MYBOT'), draft.text);
    else openText('MYBOT', Sample);
    listMine();
    fillOpponents();
    rows[programStart(rows.map((r) => r.input.value))]?.input.focus();
    api.firstReadyMs = performance.now();
    resolveReady();
    loadHelp();
    loadHill();
    try {
      ladder = await (await fetch('challenges.json')).json();
    } catch (e) {
      ladder = [];
    }
    showLadder();
    if (location.hash.startsWith('#battle=')) {
      try {
        await openShared(location.hash);
        $('ws-viewer').scrollIntoView();
      } catch (e) {
        say('The battle link cannot be read: ' + e.message);
      }
    }
  }

  Object.assign(api, {
    setSource(text) {
      setEditorText(String(text));
    },
    source: () => editorText() + '\n',
    findings: () => Promise.resolve(shownFindings.map((f) => ({ line: f.line, message: f.message,
      severity: f.severity, textLine: f.textLine }))),
    opponents: () => [...$('ws-opponents').querySelectorAll('input')].map((i) => i.value),
    fight,
    watch,
    viewer: {
      step(n) {
        seekLine(where().line + Math.trunc(n));
      },
      toEnd() {
        seekLine(where().lines);
      },
      toStart() {
        seekLine(0);
      },
      seekTurn(t) {
        stopPlaying();
        M._kw_view_seek_turn(t);
        draw();
      },
      key,
      where,
      state: () => JSON.parse(M.ccall('kw_view_state', 'string', [], [])),
      open: openShared,
    },
    shareLink,
    download: (kind) => download(kind),
    save,
    challenge,
    ladder: () => ladder.map((s) => s.name),
  });

  start().catch((e) => {
    $('ws-loading').textContent = 'The workshop could not start: ' + e.message;
    console.error(e);
  });
})();
