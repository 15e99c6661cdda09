#include "battle/Actions.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "battle/ArenaSetup.h"
#include "core/Parts.h"
#include "platform/Platform.h"

namespace kelvors {

namespace {

// Bought parts lie in 0..100, and every random range below is built for that.
// A robot file may carry anything; pulling a part back into 0..100 where it
// enters a formula keeps every range non-negative and leaves ordinary robots
// exactly as they are.
int part(std::int16_t value) { return std::clamp<int>(value, PartMin, PartMax); }

Robot& robotAt(Game& g, int slot) { return g.state.roster[static_cast<std::size_t>(slot)]; }

void putAtCell(Game& g, int x, int y, const ImageRecord& image, PutMode mode) {
  if (g.io.graphics.shows()) g.io.graphics.putImage(x * CellWidth, y * CellHeight, image, mode);
}

void loseEnergy(Robot& r, int loss) { r.energy = wrap16(static_cast<long long>(r.energy) - loss); }

// The status panel row of a slot is the slot index.
void showEnergy(Game& g, int slot, std::string_view text) {
  if (!g.io.graphics.shows()) return;
  const int top = 50 * slot + 77;
  g.io.graphics.bar(542, top, 600, top + 20);
  g.io.graphics.outTextXY(570, top + 10, text);
}

}  // namespace

void stepRobot(Game& g, int slot, int relative) {
  GameState& s = g.state;
  Robot& r = robotAt(g, slot);
  const int d = (r.aim + relative) & 7;
  const Step step = DirectionSteps[static_cast<std::size_t>(d)];
  const std::uint8_t target = s.arena.neighbour(r.x, r.y, d);

  if (target == cell::Robot) damageAt(g, r.x + step.dx, r.y + step.dy, part(r.armor), slot, HitCause::Ram);

  if (target == cell::Empty || target == cell::Cream) {
    clearCell(g, r.x, r.y);
    r.x = static_cast<std::uint8_t>(r.x + step.dx);
    r.y = static_cast<std::uint8_t>(r.y + step.dy);
    if (target == cell::Cream) {
      r.stallTurns = static_cast<std::int16_t>(s.rng.random(200) + 10);
      // Masked then XORed, so the cream shows round the robot standing in it.
      putAtCell(g, r.x, r.y, s.images.mask(r.aim & 7), PutMode::And);
      drawRobot(g, slot, PutMode::Xor);
    } else {
      drawRobot(g, slot, PutMode::Copy);
    }
    return;
  }

  // Wall, barrier, rocket or a robot (rammed or not, dead or not): bumped.
  loseEnergy(r, s.rng.random((100 - part(r.armor)) / 10));
  checkDefunct(g, slot);
}

void spillCream(Game& g, int slot) {
  GameState& s = g.state;
  Robot& r = robotAt(g, slot);
  if (r.creamSupply < 1) return;
  r.creamSupply = wrap16(r.creamSupply - 1);
  const int d = (r.aim + 4) & 7;
  const Step step = DirectionSteps[static_cast<std::size_t>(d)];
  const int bx = r.x + step.dx;
  const int by = r.y + step.dy;
  const std::uint8_t behind = s.arena.at(bx, by);

  if (behind == cell::Empty || behind == cell::Robot) {
    putAtCell(g, bx, by, s.images.cream(), PutMode::Copy);
    if (behind == cell::Empty) s.arena.at(bx, by) = cell::Cream;
  }
  if (behind == cell::Robot) {
    for (Robot& other : s.roster) {
      if (other.x == bx && other.y == by) other.stallTurns = wrap16(other.stallTurns + s.rng.random(255) + 1);
    }
  }
}

void launchRocket(Game& g, int slot) {
  GameState& s = g.state;
  const Robot& r = robotAt(g, slot);
  // Like the sound turned off, nobody to hear it means no sweep and no
  // pauses for it.
  if (s.settings.soundOn && g.io.speaker.heard()) fireSound(g);
  for (Rocket& rocket : s.arena.rockets) {
    if (rocket.active != 0) continue;
    rocket.active = 1;
    rocket.rangeLeft = static_cast<std::int8_t>(part(r.rocketRange));
    rocket.power = static_cast<std::uint8_t>(part(r.firepower));
    rocket.x = r.x;
    rocket.y = r.y;
    rocket.direction = r.aim & 7;
    rocket.owner = static_cast<std::uint8_t>(slot);
    ++s.arena.rocketsInFlight;
    return;
  }
  // A full table loses the rocket.
}

void moveRockets(Game& g) {
  GameState& s = g.state;
  assert(s.arena.rocketsInFlight ==
         std::count_if(s.arena.rockets.begin(), s.arena.rockets.end(), [](const Rocket& r) { return r.active != 0; }));
  // Nothing in the pass launches a rocket, so it ends with the last one in
  // flight at its start.
  int left = s.arena.rocketsInFlight;
  for (Rocket& rocket : s.arena.rockets) {
    if (left == 0) break;
    if (rocket.active == 0) continue;
    --left;
    clearCell(g, rocket.x, rocket.y);
    const std::uint8_t dir = rocket.direction & 7;
    const std::uint8_t next = s.arena.neighbour(rocket.x, rocket.y, dir);
    rocket.rangeLeft = static_cast<std::int8_t>(static_cast<std::uint8_t>(rocket.rangeLeft) - 1u);
    // Out of range, but this last step is still flown.
    if (rocket.rangeLeft < 1) rocket.active = 0;
    if (next == cell::Empty || next == cell::Robot || next == cell::Cream) {
      const Step step = DirectionSteps[dir];
      rocket.x = static_cast<std::uint8_t>(rocket.x + step.dx);
      rocket.y = static_cast<std::uint8_t>(rocket.y + step.dy);
    } else {
      // A wall, a barrier, or another rocket, which flies on.
      rocket.active = 0;
    }
    if (next == cell::Robot) {
      damageAt(g, rocket.x, rocket.y, rocket.power, rocket.owner, HitCause::Rocket);
      rocket.active = 0;
    }
    if (rocket.active != 0) {
      putAtCell(g, rocket.x, rocket.y, s.images.rocket(dir), PutMode::Copy);
      s.arena.at(rocket.x, rocket.y) = cell::Rocket;
    } else {
      --s.arena.rocketsInFlight;
    }
  }
}

void damageAt(Game& g, int x, int y, int power, int attacker, HitCause cause) {
  GameState& s = g.state;
  const int p = std::clamp(power, 0, 255);
  for (int slot = 0; slot < RosterSize; ++slot) {
    Robot& r = robotAt(g, slot);
    if (r.alive == 0 || r.x != x || r.y != y) continue;
    const int loss = s.rng.random(p + 100 - part(r.armor)) + 1;
    loseEnergy(r, loss);
    if (s.hits != nullptr) s.hits->hit({attacker, slot, cause, loss});
    // The hit picture stays until the robot is next drawn.
    putAtCell(g, x, y, s.images.mask(r.aim & 7), PutMode::And);
    putAtCell(g, x, y, s.images.hit(r.aim & 7), PutMode::Xor);
    // Left on: the turn loop silences the speaker.
    if (s.settings.soundOn) g.io.speaker.sound(100);
    checkDefunct(g, slot);
  }
}

void checkDefunct(Game& g, int slot) {
  GameState& s = g.state;
  Robot& r = robotAt(g, slot);
  if (r.energy >= 1) {
    if (!g.io.graphics.shows()) return;
    char buffer[8];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, r.energy);
    showEnergy(g, slot, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    return;
  }
  // A robot dies once: a second call for a wreck only redraws its status, so
  // the alive count can never be taken below the robots really lost.
  if (r.alive != 0) {
    r.placing = s.arena.aliveCount;
    --s.arena.aliveCount;
    r.alive = 0;
    s.arena.at(r.x, r.y) = cell::Empty;
    for (int frame = 1; frame <= 3; ++frame) {
      if (s.settings.soundOn) g.io.speaker.sound(s.rng.random(100) + 50);
      // The last frame stays as the wreck on a cell that is already empty.
      putAtCell(g, r.x, r.y, s.images.explosion(frame), PutMode::Copy);
      g.io.clock.delay(100);
    }
  }
  showEnergy(g, slot, "Defunct");
}

void fireSound(Game& g) {
  Speaker& speaker = g.io.speaker;
  Clock& clock = g.io.clock;
  for (int step = 1; step <= 24; ++step) {
    speaker.sound(502 - 20 * step);
    clock.delay(1);
    speaker.sound(21 * step + 49);
    clock.delay(1);
  }
  speaker.noSound();
}

}  // namespace kelvors
