#include "match/LeagueReport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/CodePage437.h"
#include "platform/Fonts.h"

namespace kelvors::match {

namespace {

// Robot names are in the PC character set; the page is UTF-8.
void appendHtml(std::string& out, std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (c >= 32 && c < 127) {
          out += ch;
        } else {
          appendUtf8(out, c < 32 ? U'\uFFFD' : cp437ToUnicode[c]);
        }
    }
  }
}

std::string format(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// Blue for a robot that loses to the other, white for even, red for one
// that wins.
std::string rateColour(double rate) {
  const double t = std::clamp(rate, 0.0, 1.0);
  const double lo[3] = {44, 123, 182};
  const double mid[3] = {247, 247, 247};
  const double hi[3] = {215, 25, 28};
  const double* from = t < 0.5 ? lo : mid;
  const double* to = t < 0.5 ? mid : hi;
  const double f = t < 0.5 ? t * 2 : (t - 0.5) * 2;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", static_cast<int>(std::lround(from[0] + (to[0] - from[0]) * f)),
                static_cast<int>(std::lround(from[1] + (to[1] - from[1]) * f)),
                static_cast<int>(std::lround(from[2] + (to[2] - from[2]) * f)));
  return buffer;
}

struct Cell {
  std::int64_t wins = 0;
  std::int64_t losses = 0;
  std::int64_t draws = 0;
  std::int64_t battles() const { return wins + losses + draws; }
  double rate() const {
    return battles() == 0
               ? 0.5
               : (static_cast<double>(wins) + 0.5 * static_cast<double>(draws)) / static_cast<double>(battles());
  }
};

void ratingChart(std::string& out, const LeagueResult& result) {
  const std::size_t n = result.ranking.size();
  double lo = 1500;
  double hi = 1500;
  std::size_t labelWidth = 4;
  for (const LeagueRobot& r : result.robots) {
    lo = std::min({lo, r.rating.low, r.rating.rating});
    hi = std::max({hi, r.rating.high, r.rating.rating});
    labelWidth = std::max(labelWidth, r.label.size());
  }
  // Round the axis out to whole hundreds.
  lo = std::floor(lo / 100) * 100;
  hi = std::ceil(hi / 100) * 100;
  if (hi - lo < 100) hi = lo + 100;
  const double rowHeight = n > 60 ? 12 : 18;
  const double left = 40 + 7.0 * static_cast<double>(std::min<std::size_t>(labelWidth, 40));
  const double plotWidth = 640;
  const double top = 24;
  const double height = top + rowHeight * static_cast<double>(n) + 30;
  const double width = left + plotWidth + 20;
  auto x = [&](double rating) { return left + (rating - lo) / (hi - lo) * plotWidth; };

  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + format("%.0f", width) + "\" height=\"" +
         format("%.0f", height) + "\" role=\"img\" aria-label=\"Ratings with 95% intervals\">\n";
  // Grid lines every hundred points, labelled above and below.
  const double step = hi - lo > 1200 ? 200 : 100;
  for (double r = lo; r <= hi + 0.5; r += step) {
    const std::string px = format("%.1f", x(r));
    out += "<line x1=\"" + px + "\" y1=\"" + format("%.0f", top - 4) + "\" x2=\"" + px + "\" y2=\"" +
           format("%.0f", height - 26) + "\" class=\"grid\"/>";
    out += "<text x=\"" + px + "\" y=\"14\" class=\"axis\">" + format("%.0f", r) + "</text>";
    out += "<text x=\"" + px + "\" y=\"" + format("%.0f", height - 10) + "\" class=\"axis\">" + format("%.0f", r) +
           "</text>\n";
  }
  for (std::size_t rank = 0; rank < n; ++rank) {
    const LeagueRobot& r = result.robots[static_cast<std::size_t>(result.ranking[rank])];
    const double y = top + rowHeight * (static_cast<double>(rank) + 0.5);
    const std::string py = format("%.1f", y);
    if (rank % 2 == 0) {
      out += "<rect x=\"0\" y=\"" + format("%.1f", y - rowHeight / 2) + "\" width=\"" + format("%.0f", width) +
             "\" height=\"" + format("%.0f", rowHeight) + "\" class=\"band\"/>";
    }
    out += "<g><title>";
    appendHtml(out, r.label);
    out += ": " + format("%.0f", r.rating.rating) + " (" + format("%.0f", r.rating.low) + " to " +
           format("%.0f", r.rating.high) + ")</title>";
    out += "<text x=\"" + format("%.0f", left - 8) + "\" y=\"" + py + "\" class=\"label\">" + std::to_string(rank + 1) +
           ". ";
    appendHtml(out, r.label.size() > 40 ? r.label.substr(0, 39) + "~" : r.label);
    out += "</text>";
    out += "<line x1=\"" + format("%.1f", x(r.rating.low)) + "\" y1=\"" + py + "\" x2=\"" +
           format("%.1f", x(r.rating.high)) + "\" y2=\"" + py + "\" class=\"interval\"/>";
    out += "<circle cx=\"" + format("%.1f", x(r.rating.rating)) + "\" cy=\"" + py + "\" r=\"" +
           format("%.1f", rowHeight / 4) + "\" class=\"point\"/></g>\n";
  }
  out += "</svg>\n";
}

// The rank of each robot, by its index.
std::vector<std::size_t> places(const LeagueResult& result) {
  std::vector<std::size_t> place(result.ranking.size());
  for (std::size_t rank = 0; rank < result.ranking.size(); ++rank)
    place[static_cast<std::size_t>(result.ranking[rank])] = rank;
  return place;
}

// A square of the map: the row robot's score against the column's.
void square(std::string& out, const LeagueRobot& a, const LeagueRobot& b, const Cell& c, const std::string& px,
            const std::string& py, const std::string& size) {
  out += "<rect x=\"" + px + "\" y=\"" + py + "\" width=\"" + size + "\" height=\"" + size + "\" fill=\"" +
         (c.battles() == 0 ? std::string("#bbbbbb") : rateColour(c.rate())) + "\"><title>";
  appendHtml(out, a.label);
  out += " against ";
  appendHtml(out, b.label);
  out += ": " + std::to_string(c.wins) + " won, " + std::to_string(c.losses) + " lost, " + std::to_string(c.draws) +
         " drawn</title></rect>";
}

// Past this many robots the map of every pair would grow to megabytes of
// squares nobody can tell apart: it shows the top of the table, and each
// robot's scores against its neighbours in the ranking come in a strip.
constexpr std::size_t HeatMapRobots = 200;
constexpr std::size_t Neighbours = 5;  // on each side

void neighbourStrip(std::string& out, const LeagueResult& result) {
  const std::size_t n = result.ranking.size();
  const std::vector<std::size_t> place = places(result);
  // Row r, column k: against the robot ranked r - Neighbours + k (k skips r).
  const std::size_t columns = 2 * Neighbours;
  std::vector<Cell> cells(n * columns);
  auto column = [&](std::size_t row, std::size_t other) -> std::optional<std::size_t> {
    if (other + Neighbours < row || other > row + Neighbours || other == row) return std::nullopt;
    const std::size_t k = other + Neighbours - row;
    return k > Neighbours ? k - 1 : k;
  };
  for (const PairTally& t : result.pairs) {
    const std::size_t a = place[static_cast<std::size_t>(t.first)];
    const std::size_t b = place[static_cast<std::size_t>(t.second)];
    if (const auto k = column(a, b)) {
      Cell& c = cells[a * columns + *k];
      c.wins += t.wins;
      c.losses += t.losses;
      c.draws += t.draws;
    }
    if (const auto k = column(b, a)) {
      Cell& c = cells[b * columns + *k];
      c.wins += t.losses;
      c.losses += t.wins;
      c.draws += t.draws;
    }
  }
  const double cell = 12;
  const double margin = 150;
  out += "<p class=\"note\">All " + std::to_string(n) + " robots: each row is a robot's score against the " +
         std::to_string(Neighbours) + " robots ranked just above it (left) and the " + std::to_string(Neighbours) +
         " just below (right).</p>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + format("%.0f", margin + cell * columns + 10) +
         "\" height=\"" + format("%.0f", cell * static_cast<double>(n) + 10) +
         "\" role=\"img\" aria-label=\"Win rates against the neighbours in the ranking\">\n";
  const std::string size = format("%.0f", cell);
  for (std::size_t row = 0; row < n; ++row) {
    const LeagueRobot& a = result.robots[static_cast<std::size_t>(result.ranking[row])];
    const std::string py = format("%.0f", cell * static_cast<double>(row));
    std::string label = std::to_string(row + 1) + " ";
    appendHtml(label, a.label.substr(0, 20));
    out += "<text x=\"" + format("%.0f", margin - 4) + "\" y=\"" + format("%.1f", cell * (row + 0.5)) +
           "\" class=\"label\">" + label + "</text>";
    for (std::size_t other = row > Neighbours ? row - Neighbours : 0; other <= row + Neighbours && other < n; ++other) {
      const auto k = column(row, other);
      if (!k) continue;
      const LeagueRobot& b = result.robots[static_cast<std::size_t>(result.ranking[other])];
      square(out, a, b, cells[row * columns + *k], format("%.0f", margin + cell * static_cast<double>(*k)), py, size);
    }
    out += '\n';
  }
  out += "</svg>\n";
}

void heatMap(std::string& out, const LeagueResult& result) {
  const std::size_t n = std::min(result.ranking.size(), HeatMapRobots);
  std::vector<Cell> cells(n * n);
  const std::vector<std::size_t> place = places(result);
  for (const PairTally& t : result.pairs) {
    const std::size_t a = place[static_cast<std::size_t>(t.first)];
    const std::size_t b = place[static_cast<std::size_t>(t.second)];
    if (a >= n || b >= n) continue;
    Cell& ab = cells[a * n + b];
    Cell& ba = cells[b * n + a];
    ab.wins += t.wins;
    ab.losses += t.losses;
    ab.draws += t.draws;
    ba.wins += t.losses;
    ba.losses += t.wins;
    ba.draws += t.draws;
  }
  const double cell = std::clamp(760.0 / static_cast<double>(std::max<std::size_t>(n, 1)), 5.0, 36.0);
  const bool named = cell >= 14;
  const bool numbers = cell >= 30;
  const double margin = named ? 130 : 36;
  const double side = cell * static_cast<double>(n);
  const double legend = 40;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + format("%.0f", margin + side + 10) + "\" height=\"" +
         format("%.0f", margin + side + legend) + "\" role=\"img\" aria-label=\"Win rates of each pair\">\n";
  // Ranks along both sides; names too when there is room.
  for (std::size_t rank = 0; rank < n; ++rank) {
    const double c = margin + cell * (static_cast<double>(rank) + 0.5);
    if (!named && rank % 5 != 0 && rank + 1 != n) continue;
    std::string label = std::to_string(rank + 1);
    std::string text;
    if (named) {
      appendHtml(text, result.robots[static_cast<std::size_t>(result.ranking[rank])].label.substr(0, 14));
      label += " " + text;
    }
    out += "<text x=\"" + format("%.0f", margin - 4) + "\" y=\"" + format("%.1f", c) + "\" class=\"label\">" + label +
           "</text>";
    out += "<text transform=\"translate(" + format("%.1f", c) + "," + format("%.0f", margin - 4) +
           ") rotate(-90)\" class=\"column\">" + label + "</text>\n";
  }
  for (std::size_t row = 0; row < n; ++row) {
    const LeagueRobot& a = result.robots[static_cast<std::size_t>(result.ranking[row])];
    for (std::size_t col = 0; col < n; ++col) {
      const std::string px = format("%.1f", margin + cell * static_cast<double>(col));
      const std::string py = format("%.1f", margin + cell * static_cast<double>(row));
      const std::string size = format("%.2f", cell);
      if (row == col) {
        out +=
            "<rect x=\"" + px + "\" y=\"" + py + "\" width=\"" + size + "\" height=\"" + size + "\" class=\"self\"/>";
        continue;
      }
      const Cell& c = cells[row * n + col];
      const LeagueRobot& b = result.robots[static_cast<std::size_t>(result.ranking[col])];
      square(out, a, b, c, px, py, size);
      if (numbers && c.battles() > 0) {
        out += "<text x=\"" + format("%.1f", margin + cell * (static_cast<double>(col) + 0.5)) + "\" y=\"" +
               format("%.1f", margin + cell * (static_cast<double>(row) + 0.5)) + "\" class=\"rate\">" +
               format("%.0f", c.rate() * 100) + "</text>";
      }
    }
    out += '\n';
  }
  // The colour scale.
  const double ly = margin + side + 14;
  for (int i = 0; i <= 20; ++i) {
    out += "<rect x=\"" + format("%.1f", margin + i * 12.0) + "\" y=\"" + format("%.0f", ly) +
           "\" width=\"12\" height=\"10\" fill=\"" + rateColour(i / 20.0) + "\"/>";
  }
  out += "<text x=\"" + format("%.0f", margin) + "\" y=\"" + format("%.0f", ly + 24) +
         "\" class=\"axis\" text-anchor=\"start\">0 %</text><text x=\"" + format("%.0f", margin + 126) + "\" y=\"" +
         format("%.0f", ly + 24) + "\" class=\"axis\">50 %</text><text x=\"" + format("%.0f", margin + 252) +
         "\" y=\"" + format("%.0f", ly + 24) + "\" class=\"axis\" text-anchor=\"end\">100 %</text>";
  out += "</svg>\n";
}

}  // namespace

std::string leagueReportHtml(const LeagueResult& result) {
  const LeagueOptions& o = result.options;
  std::string out;
  out.reserve(1 << 20);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Kelvors league</title>\n<style>\n"
      "body{font-family:sans-serif;margin:24px;color:#222;background:#fff}\n"
      "h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:28px 0 6px}\n"
      "p.note{color:#555;max-width:860px;font-size:13px}\n"
      "table{border-collapse:collapse;font-size:13px}td,th{padding:2px 8px;text-align:right}\n"
      "td.name,th.name{text-align:left}tr:nth-child(even) td{background:#f2f2f2}\n"
      "table.settings td{text-align:left}\n"
      "svg text{font-family:sans-serif;font-size:10px;fill:#222}\n"
      "svg .axis{text-anchor:middle;fill:#555}svg .label{text-anchor:end;dominant-baseline:middle}\n"
      "svg .column{text-anchor:start;dominant-baseline:middle}\n"
      "svg .rate{text-anchor:middle;dominant-baseline:middle;font-size:9px}\n"
      "svg .grid{stroke:#ddd;stroke-width:1}svg .band{fill:#f6f6f6}\n"
      "svg .interval{stroke:#3a6ea5;stroke-width:2}svg .point{fill:#c0392b}\n"
      "svg .self{fill:#444}\n"
      "</style>\n</head>\n<body>\n<h1>Kelvors league</h1>\n";
  out += "<p class=\"note\">" + std::to_string(result.robots.size()) + " robots, " + std::to_string(o.battles) +
         " one-on-one battles a pair";
  if (o.groups > 0) out += " and " + std::to_string(o.groups) + " battles of five";
  out += ", " + std::to_string(result.totalBattles) + " battles in all, seed " + std::to_string(o.seed) + ".</p>\n";

  out +=
      "<h2 id=\"ratings\">Ratings</h2>\n<p class=\"note\">Bradley&ndash;Terry ratings on an Elo scale (400 points: ten "
      "to one "
      "odds; the mean is 1500), draws counted as half a win. The bar is the 95&nbsp;% interval from " +
      std::to_string(o.bootstrap) + " bootstrap samples of the battles.</p>\n";
  ratingChart(out, result);

  out +=
      "<h2 id=\"win-rates\">Win rates</h2>\n<p class=\"note\">Each row's score against each column (wins and half the "
      "draws, "
      "as a share of their battles), robots in the order of their ratings: a strong robot's row is red. "
      "Point at a square for its battles.</p>\n";
  if (result.ranking.size() > HeatMapRobots) {
    out += "<p class=\"note\">The top " + std::to_string(HeatMapRobots) + " of the " +
           std::to_string(result.ranking.size()) + " robots.</p>\n";
  }
  heatMap(out, result);
  if (result.ranking.size() > HeatMapRobots) neighbourStrip(out, result);

  out +=
      "<h2 id=\"table\">Table</h2>\n<table>\n<tr><th>Rank</th><th class=\"name\">Robot</th><th>Rating</th><th>95 % "
      "interval</th><th>Wins</th><th>Losses</th><th>Draws</th><th>Battles</th>";
  if (o.groups > 0) out += "<th>Battles of five</th><th>Won</th>";
  out += "</tr>\n";
  for (std::size_t rank = 0; rank < result.ranking.size(); ++rank) {
    const LeagueRobot& r = result.robots[static_cast<std::size_t>(result.ranking[rank])];
    out += "<tr><td>" + std::to_string(rank + 1) + "</td><td class=\"name\">";
    appendHtml(out, r.label);
    out += "</td><td>" + format("%.0f", r.rating.rating) + "</td><td>" + format("%.0f", r.rating.low) + " &ndash; " +
           format("%.0f", r.rating.high) + "</td><td>" + std::to_string(r.wins) + "</td><td>" +
           std::to_string(r.losses) + "</td><td>" + std::to_string(r.draws) + "</td><td>" + std::to_string(r.battles) +
           "</td>";
    if (o.groups > 0) {
      out += "<td>" + std::to_string(r.groupBattles) + "</td><td>" + std::to_string(r.groupWins) + "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table>\n";

  out += "<h2 id=\"settings\">Settings</h2>\n<table class=\"settings\">\n";
  auto setting = [&out](const char* name, const std::string& value) {
    out += "<tr><td>";
    out += name;
    out += "</td><td>" + value + "</td></tr>\n";
  };
  setting("Robots", std::to_string(result.robots.size()));
  setting("Battles a pair (--battles)", std::to_string(o.battles));
  setting("Battles of five (--groups)", std::to_string(o.groups));
  setting("Seed (--seed)", std::to_string(o.seed));
  setting("Turns before a draw (--max-turns)", std::to_string(o.maxTurns));
  setting("Barriers (--barriers)", std::to_string(o.barriers));
  setting("Bootstrap samples (--bootstrap)", std::to_string(o.bootstrap));
  setting("Battles in all", std::to_string(result.totalBattles));
  out +=
      "</table>\n<p class=\"note\">The same robots, settings and seed give the same league whatever the number "
      "of threads.</p>\n</body>\n</html>\n";
  return out;
}

}  // namespace kelvors::match
