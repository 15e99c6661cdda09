// The league as a page to look at: one self-contained HTML file (inline
// SVG and styles, nothing fetched) with the ratings and their intervals
// drawn as a chart, the pairwise win rates as a heat map, the table, and
// the settings that reproduce the league.
#pragma once

#include <string>

#include "match/League.h"

namespace kelvors::match {

std::string leagueReportHtml(const LeagueResult& result);

}  // namespace kelvors::match
