// The workshop's battles, off the page's thread: the same module as the
// page, each battle fought as kelvors-arena fights it, progress told after
// every battle.
'use strict';
importScripts('kelvors-workshop.js');

const ready = KelvorsWorkshop();
const MaxTurns = 5000;
const Barriers = 20;

function addRobot(M, robot) {
  const bytes = robot.bytes;
  const at = M._malloc(Math.max(bytes.length, 1));
  M.HEAPU8.set(bytes, at);
  const said = M.ccall('kw_add_robot', 'string', ['number', 'number', 'number', 'string'],
    [robot.kind, at, bytes.length, robot.name]);
  M._free(at);
  if (said) throw new Error(robot.name + ': ' + said);
}

onmessage = async (event) => {
  const M = await ready;
  const { me, opponents, battles, seed } = event.data;
  const total = opponents.length * battles;
  const results = [];
  let done = 0;
  try {
    for (let o = 0; o < opponents.length; o++) {
      M._kw_clear_robots();
      addRobot(M, me);
      addRobot(M, opponents[o]);
      for (let k = 1; k <= battles; k++) {
        const rng = M._kw_battle_seed(seed >>> 0, k) >>> 0;
        const outcome = JSON.parse(M.ccall('kw_battle', 'string', ['number', 'number', 'number'], [rng, MaxTurns, Barriers]));
        results.push({ opponent: o, number: k, rng, winner: outcome.winner, turns: outcome.turns,
          won: outcome.robots[0].won, drew: outcome.robots[0].drew });
        done += 1;
        postMessage({ type: 'progress', done, total });
      }
    }
    postMessage({ type: 'done', results });
  } catch (e) {
    postMessage({ type: 'failed', message: String(e.message || e) });
  }
};
