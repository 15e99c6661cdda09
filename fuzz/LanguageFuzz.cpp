// The robot language under fire: five robots made from the input (programs,
// parts outside 0..100, any memory size) fight a bounded battle through the
// game's own turn, and what must always hold is checked after every line
// and every rocket flight.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "battle/Turn.h"
#include "language/Executor.h"
#include "match/ArenaRun.h"
#include "match/RandomRobots.h"

namespace {

using namespace kelvors;

constexpr int MaxTurns = 300;

[[noreturn]] void broken(const char* what, int slot, long long value) {
  std::fprintf(stderr, "invariant broken: %s (slot %d, value %lld)\n", what, slot + 1, value);
  std::abort();
}

class InvariantChecker final : public TurnListener {
 public:
  explicit InvariantChecker(const GameState& state) : state_(state) {
    for (int slot = 0; slot < RosterSize; ++slot) startEnergy_[static_cast<std::size_t>(slot)] = robot(slot).energy;
  }

  WinnerAnswer winnerFound(int slot) override {
    if (robot(slot).alive == 0) broken("the winner is not alive", slot, 0);
    return WinnerAnswer::Continue;  // let it run on, as a player may
  }
  void afterLine(int, int, bool) override { check(); }
  void afterRockets() override { check(); }

  void check() const {
    int alive = 0;
    for (int slot = 0; slot < RosterSize; ++slot) {
      const Robot& r = robot(slot);
      if (r.alive == 0) continue;
      ++alive;
      if (r.inUse == 0) broken("an empty slot is alive", slot, 0);
      if (r.x < 1 || r.x > ArenaWidth - 2) broken("x outside the arena", slot, r.x);
      if (r.y < 1 || r.y > ArenaHeight - 2) broken("y outside the arena", slot, r.y);
      // Only a wall or barrier is ruled out: a rocket may fly into a
      // shooter's cell during its FIRE's flight pass and clear the cell when
      // it flies on, leaving the robot on a cell marked empty, which another
      // robot may then enter.
      if (state_.arena.at(r.x, r.y) == cell::Wall) broken("a robot stands in a barrier cell", slot, r.x * 100 + r.y);
      if (r.line < 1 || r.line > ProgramLines) broken("line outside 1..100", slot, r.line);
      if (r.line > std::max(1, lastRunLine(r))) broken("line beyond the memory that runs", slot, r.line);
      if (r.returnDepth > ReturnStackSize) broken("return stack deeper than 10", slot, r.returnDepth);
      for (int e = 1; e <= ReturnStackSize; ++e) {
        const int entry = r.returnStack[static_cast<std::size_t>(e)];
        if (entry > ProgramLines) broken("return address beyond line 100", slot, entry);
      }
      if (r.aim > 7) broken("aim outside 0..7", slot, r.aim);
      if (r.energy < 1) broken("a robot without energy is alive", slot, r.energy);
      if (r.energy > startEnergy_[static_cast<std::size_t>(slot)]) broken("energy grew", slot, r.energy);
    }
    if (alive != state_.arena.aliveCount)
      broken("aliveCount differs from the robots alive", -1, state_.arena.aliveCount);
    for (const Rocket& rocket : state_.arena.rockets) {
      if (rocket.active == 0) continue;
      if (rocket.x < 1 || rocket.x > ArenaWidth - 2 || rocket.y < 1 || rocket.y > ArenaHeight - 2)
        broken("a rocket outside the arena", -1, rocket.x * 100 + rocket.y);
      if (rocket.direction > 7) broken("a rocket flies in no direction", -1, rocket.direction);
    }
  }

 private:
  const Robot& robot(int slot) const { return state_.roster[static_cast<std::size_t>(slot)]; }
  const GameState& state_;
  std::array<std::int16_t, RosterSize> startEnergy_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  robotgen::InputBytes bytes(std::span<const std::uint8_t>(data, size));
  auto state = std::make_unique<GameState>();
  auto machine = std::make_unique<match::HeadlessMachine>();

  state->settings.maxBarriers = bytes.next();
  state->settings.soundOn = bytes.next() % 2 == 0;
  state->settings.traceOn = false;
  state->rng.seed(bytes.next32());
  const std::uint8_t occupied = bytes.next();
  for (int slot = 0; slot < RosterSize; ++slot) {
    // At least one robot; the others as the input says.
    if (slot > 0 && (occupied >> slot & 1) == 0) continue;
    state->roster[static_cast<std::size_t>(slot)] = robotgen::randomRobot(bytes);
  }

  Game game{*state, machine->io};
  state->flags.battleRunning = true;
  layOutBattle(game);
  beginTurns(*state);
  statusPass(game);
  InvariantChecker checker(*state);
  checker.check();
  for (int turn = 0; turn < MaxTurns && state->arena.aliveCount > 0 && state->flags.battleRunning; ++turn) {
    runTurn(game, checker);
  }
  return 0;
}
