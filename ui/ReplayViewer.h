// The replay viewer: a recorded battle on the game's own battle page, paused
// at its start, stepped line by line or turn by turn in both directions,
// with a second page (Tab) that shows the robots' minds.
#pragma once

#include <cstdint>
#include <memory>

#include "core/GameState.h"
#include "match/Timeline.h"

namespace kelvors {

// Runs the viewer on `io` (the host's screen, keyboard and clock) until the
// player leaves it with Esc or Q. `state` holds the loaded image set.
void runViewer(Platform& io, GameState& state, const match::LoadedReplay& loaded, int battle);

// The page the viewer shows the robots' minds on.
inline constexpr int MindPage = 1;

class Viewer;

// The same viewer driven from outside, a key or a step at a time, for a
// host whose loop is not the viewer's (the workshop page).
class ReplayViewer {
 public:
  ReplayViewer(Platform& io, GameState& state, const match::LoadedReplay& loaded, int battle);
  ~ReplayViewer();
  ReplayViewer(const ReplayViewer&) = delete;
  ReplayViewer& operator=(const ReplayViewer&) = delete;

  // A key as the keyboard hands it (first 0: an extended key, its scan
  // code second). False when it is a key that leaves the viewer.
  bool handleKey(std::uint8_t first, std::uint8_t second);
  // While running: on to the end of the turn under way; false (and paused)
  // at the battle's end.
  bool advance();
  // Draws the viewer's line and, when shown, the minds.
  void show();
  // The minds drawn on their page at every show while the battle page
  // stays the visual one, for a host that shows both pages side by side.
  void setMindBeside(bool beside);
  bool paused() const;
  int pace() const;  // ms between turns while running
  int selected() const;
  match::Timeline& timeline();

 private:
  std::unique_ptr<Viewer> viewer_;
};

}  // namespace kelvors
