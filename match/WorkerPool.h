// The threads a run of battles is spread over, for the arena and the league
// alike. Each thread owns a game state and a machine, so that nothing
// mutable is shared between battles; the results are handed back on the
// calling thread in the order of the work, so that what a run prints is
// what a run on one thread prints.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "core/GameState.h"
#include "match/HeadlessMachine.h"

namespace kelvors::match {

// What one thread fights on.
struct Workbench {
  std::unique_ptr<GameState> state = std::make_unique<GameState>();
  std::unique_ptr<HeadlessMachine> machine = std::make_unique<HeadlessMachine>();
  // Whether a battle was fought on it yet.
  bool fought = false;
};

// Starting a thread and its workbench costs about as much as half a
// battle: a thread is started for every this many battles at most.
inline constexpr std::size_t BattlesPerThread = 16;

// Runs work(bench, item) for every item from 0 to items - 1 on at most
// `jobs` threads, the calling thread among them (at least one, and no more
// than one for every `itemsPerThread` items). Then finished(item), when
// given, is called on the calling thread for every item in order, once
// that item and all before it are done: after each item of its own, and,
// when it has no work left, as the others finish, sleeping while it waits.
// `work` may write only what belongs to its item; `finished` may read it.
void runOnWorkers(std::size_t items, int jobs, const std::function<void(Workbench&, std::size_t)>& work,
                  const std::function<void(std::size_t)>& finished = {}, std::size_t itemsPerThread = 1);

}  // namespace kelvors::match
