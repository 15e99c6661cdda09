// The events of one battle as JSON lines (every line run, every print,
// every hit, every death, the winner and the end), and the deaths and the winner a
// battle's outcome needs. Kept inline: it is called after every line.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "battle/Turn.h"
#include "core/GameState.h"
#include "match/BattleRun.h"
#include "match/Json.h"

namespace kelvors::match {

// Writes the events of one battle as JSON lines, and notes when robots die.
// Without a log it watches only the outcome (the machine has no speaker
// and nothing reads the token set): deaths are noted once a turn, in the
// same turn, and nothing is done per line.
class BattleLog final : public TurnListener, public HitWatcher {
 public:
  BattleLog(GameState& state, int battle, bool keepLog, BattleOutcome& outcome)
      : TurnListener(keepLog ? Watching::Lines : Watching::Outcome),
        state_(state),
        battle_(battle),
        keepLog_(keepLog),
        outcome_(outcome) {
    for (int slot = 0; slot < RosterSize; ++slot) alive_[static_cast<std::size_t>(slot)] = robot(slot).alive;
    aliveCount_ = state.arena.aliveCount;
  }

  WinnerAnswer winnerFound(int slot) override {
    outcome_.hasWinner = true;
    outcome_.winnerSlot = slot;
    if (keepLog_) {
      begin(slot, "winner");
      finish();
    }
    return WinnerAnswer::EndNow;
  }

  void afterLine(int slot, int line, bool stalled) override {
    if (keepLog_) {
      const Robot& r = robot(slot);
      begin(slot, stalled ? "stall" : "line");
      field("line", line);
      if (!stalled) {
        text_ += ",\"text\":";
        appendJsonString(text_, line >= 1 && line <= ProgramLines
                                    ? std::string_view(r.program[static_cast<std::size_t>(line)])
                                    : std::string_view());
        field("x", r.x);
        field("y", r.y);
        field("aim", r.aim);
        field("energy", r.energy);
      }
      finish();
    }
    noteDeaths();
  }

  void afterRockets() override {
    if (state_.arena.aliveCount != aliveCount_) noteDeaths();
  }

  // Who hit whom, with what and how hard: told while it happens, in the
  // line or the rockets' flight that did it.
  void hit(const Hit& h) override {
    if (!keepLog_) return;
    begin(h.victim, "hit");
    field("by", h.attacker + 1);
    text_ += h.cause == HitCause::Rocket ? ",\"with\":\"rocket\"" : ",\"with\":\"ram\"";
    field("damage", h.damage);
    field("energy", robot(h.victim).energy);
    finish();
  }

  // PRINT's text, as the console hands it on.
  void printed(std::string_view text) {
    if (!keepLog_) return;
    begin(printingSlot(), "print");
    text_ += ",\"text\":";
    appendJsonString(text_, text);
    finish();
  }

  void beforeLine(int slot) override { printingSlot_ = slot; }

  // Deaths since the last look, first to die first (the higher placing).
  // Every death lowers the count of robots alive.
  void noteDeaths() {
    if (state_.arena.aliveCount == aliveCount_) return;
    aliveCount_ = state_.arena.aliveCount;
    std::array<int, RosterSize> dead{};
    int count = 0;
    for (int slot = 0; slot < RosterSize; ++slot) {
      if (alive_[static_cast<std::size_t>(slot)] != 0 && robot(slot).alive == 0)
        dead[static_cast<std::size_t>(count++)] = slot;
      alive_[static_cast<std::size_t>(slot)] = robot(slot).alive;
    }
    std::stable_sort(dead.begin(), dead.begin() + count,
                     [this](int a, int b) { return robot(a).placing > robot(b).placing; });
    for (int i = 0; i < count; ++i) {
      const int slot = dead[static_cast<std::size_t>(i)];
      outcome_.robots[static_cast<std::size_t>(slot)].turns = state_.battle.turnCounter;
      deathTurn_[static_cast<std::size_t>(slot)] = state_.battle.turnCounter;
      if (keepLog_) {
        begin(slot, "destroyed");
        field("placing", robot(slot).placing);
        finish();
      }
    }
  }

  void end(bool winner, std::uint32_t turns) {
    if (!keepLog_) return;
    text_ += "{\"battle\":";
    appendJsonNumber(text_, battle_);
    field("turn", state_.battle.turnCounter);
    text_ += ",\"event\":\"end\",\"result\":";
    text_ += winner ? "\"winner\"" : "\"draw\"";
    field("turns", turns);
    finish();
  }

  std::uint32_t deathTurn(int slot) const { return deathTurn_[static_cast<std::size_t>(slot)]; }
  std::string& text() { return text_; }

 private:
  const Robot& robot(int slot) const { return state_.roster[static_cast<std::size_t>(slot)]; }
  int printingSlot() const { return printingSlot_; }

  void begin(int slot, std::string_view event) {
    text_ += "{\"battle\":";
    appendJsonNumber(text_, battle_);
    field("turn", state_.battle.turnCounter);
    field("slot", slot + 1);
    text_ += ",\"event\":\"";
    text_ += event;
    text_ += '"';
  }
  void field(std::string_view name, long long value) {
    text_ += ",\"";
    text_ += name;
    text_ += "\":";
    appendJsonNumber(text_, value);
  }
  void finish() { text_ += "}\n"; }

  GameState& state_;
  int battle_;
  bool keepLog_;
  BattleOutcome& outcome_;
  std::array<std::uint8_t, RosterSize> alive_{};
  std::uint8_t aliveCount_ = 0;
  std::array<std::uint32_t, RosterSize> deathTurn_{};
  int printingSlot_ = 0;
  std::string text_;
};

}  // namespace kelvors::match
