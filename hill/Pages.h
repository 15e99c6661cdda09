// The hill's pages: plain HTML made on the server in the game's sixteen
// colours, usable without scripts; a small script of the hill's own
// refreshes the part of a page that changes while battles run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <vector>
#include "hill/client/Url.h"

#include "files/RobotCheck.h"
#include "hill/Ladder.h"

namespace kelvors::hill {

// Text as HTML, every character that could open markup escaped.
std::string escapeHtml(std::string_view text);

std::string hillCss();
std::string hillScript();
std::string hillIcon();

struct PageContext {
  std::uint64_t generation = 0;
  long long pending = 0;
  std::int64_t battles = 0;
};

// A whole page around `main`; `live` pages are refreshed while battles run.
std::string page(const std::string& title, const std::string& main, const PageContext& context, bool live);

// The leaderboard's robots a page, and the page `page` (from 1) of them.
inline constexpr std::size_t LeaderboardPage = 100;
std::string leaderboardMain(const Standings& standings, const PageContext& context, int page = 1);

struct BattleRow {
  std::int64_t id = 0;
  std::string first, second;  // in slot order
  std::string winner;         // empty for a draw
  std::uint32_t turns = 0;
};

// A robot's page; of more than PairingsShown opponents the table shows the
// worst and the best half of that, unless `allPairings`.
inline constexpr std::size_t PairingsShown = 100;
std::string robotMain(const Standings& standings, const std::string& name, const std::vector<VersionInfo>& versions,
                      const std::vector<BattleRow>& recent, const PageContext& context, bool allPairings = false);
std::string compareMain(const Standings& standings, const std::string& a, const std::string& b);

struct BattlePage {
  std::int64_t id = 0;
  std::string first, second;  // names, slot order
  int firstVersion = 0, secondVersion = 0;
  int number = 0;
  std::uint32_t seed = 0;
  std::string winner;
  std::uint32_t turns = 0;
};
std::string battleMain(const BattlePage& battle);

// The form, and what came of sending it: the token of a new robot, or the
// findings shown at their lines of the text sent.
struct SubmitOutcome {
  bool sent = false;
  bool accepted = false;
  std::string name;
  int version = 0;
  std::string token;
  std::string error;
  std::string text;  // the source sent, to show the findings in
  std::vector<LocatedFinding> findings;
};
std::string submitMain(const SubmitOutcome& outcome);

}  // namespace kelvors::hill
