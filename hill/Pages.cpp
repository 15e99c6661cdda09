#include "hill/Pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "files/RobotFile.h"
#include "files/RobotSource.h"
#include "platform/Palette.h"

namespace kelvors::hill {

namespace {

std::string fmt(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

std::string colour(int index) {
  const Rgb c = Palette[static_cast<std::size_t>(index)];
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
  return buffer;
}

std::string robotLink(std::string_view name) {
  return "<a href=\"/robots/" + escapeUrl(name) + "\">" + escapeHtml(name) + "</a>";
}

std::string date(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &tm);
  return buffer;
}

// Ratings with their intervals, best first, as the league's report draws them.
std::string ratingChart(const Standings& s, std::size_t limit) {
  const std::size_t n = std::min(limit, s.ranking.size());
  if (n == 0) return {};
  double lo = 1500, hi = 1500;
  for (std::size_t k = 0; k < n; ++k) {
    const Standing& r = s.robots[static_cast<std::size_t>(s.ranking[k])];
    lo = std::min({lo, r.rating.low, r.rating.rating});
    hi = std::max({hi, r.rating.high, r.rating.rating});
  }
  lo = std::floor(lo / 100) * 100;
  hi = std::ceil(hi / 100) * 100;
  if (hi - lo < 100) hi = lo + 100;
  const double row = 16, left = 110, plot = 520, top = 22;
  const double height = top + row * static_cast<double>(n) + 24, width = left + plot + 16;
  auto x = [&](double rating) { return left + (rating - lo) / (hi - lo) * plot; };
  std::string out = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + fmt("%.0f", width) +
                    " " + fmt("%.0f", height) + "\" width=\"" + fmt("%.0f", width) + "\" height=\"" +
                    fmt("%.0f", height) + "\" role=\"img\" aria-label=\"Ratings with 95% intervals\">";
  const double step = hi - lo > 1200 ? 200 : 100;
  for (double r = lo; r <= hi + 0.5; r += step) {
    const std::string px = fmt("%.1f", x(r));
    out += "<line x1=\"" + px + "\" y1=\"" + fmt("%.0f", top - 4) + "\" x2=\"" + px + "\" y2=\"" +
           fmt("%.0f", height - 20) + "\" stroke=\"" + colour(8) + "\"/><text x=\"" + px +
           "\" y=\"14\" text-anchor=\"middle\" fill=\"" + colour(7) + "\">" + fmt("%.0f", r) + "</text>";
  }
  for (std::size_t k = 0; k < n; ++k) {
    const Standing& r = s.robots[static_cast<std::size_t>(s.ranking[k])];
    const std::string py = fmt("%.1f", top + row * (static_cast<double>(k) + 0.5));
    out += "<g><title>" + escapeHtml(r.name) + ": " + fmt("%.0f", r.rating.rating) + " (" + fmt("%.0f", r.rating.low) +
           " to " + fmt("%.0f", r.rating.high) + ")</title><text x=\"" + fmt("%.0f", left - 6) + "\" y=\"" + py +
           "\" text-anchor=\"end\" dominant-baseline=\"middle\" fill=\"" + colour(15) + "\">" + std::to_string(k + 1) +
           ". " + escapeHtml(r.name) + "</text><line x1=\"" + fmt("%.1f", x(r.rating.low)) + "\" y1=\"" + py +
           "\" x2=\"" + fmt("%.1f", x(r.rating.high)) + "\" y2=\"" + py + "\" stroke=\"" + colour(11) +
           "\" stroke-width=\"2\"/><circle cx=\"" + fmt("%.1f", x(r.rating.rating)) + "\" cy=\"" + py +
           "\" r=\"4\" fill=\"" + colour(14) + "\"/></g>";
  }
  return out + "</svg>";
}

std::string standingsRow(const Standing& r) {
  return "<tr><td>" + std::to_string(r.rank) + "</td><td class=\"name\">" + robotLink(r.name) + "</td><td>" +
         std::to_string(r.version) + "</td><td>" + fmt("%.0f", r.rating.rating) + "</td><td>" +
         fmt("%.0f", r.rating.low) + "&ndash;" + fmt("%.0f", r.rating.high) + "</td><td>" + fmt("%.1f", r.score) +
         "</td><td>" + fmt("%.0f", r.beaten) + "</td><td>" + std::to_string(r.battles) + "</td><td>" +
         std::to_string(r.wins) + "</td><td>" + std::to_string(r.losses) + "</td><td>" + std::to_string(r.draws) +
         "</td></tr>";
}

const char* StandingsHead =
    "<tr><th>Rank</th><th class=\"name\">Robot</th><th>Version</th><th>Rating</th><th>95% interval</th>"
    "<th>Score %</th><th>Beaten %</th><th>Battles</th><th>Wins</th><th>Losses</th><th>Draws</th></tr>";

// Bars of the robot's score against each opponent, worst first.
// Many opponents: one thin bar each, worst first, and the 50 % line.
std::string pairingStrip(const std::vector<PairingRow>& rows) {
  const double bar = std::max(1.0, std::min(6.0, 900.0 / static_cast<double>(rows.size())));
  const double height = 120, width = bar * static_cast<double>(rows.size());
  std::string out = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fmt("%.0f", width + 40) +
                    "\" height=\"" + fmt("%.0f", height + 8) +
                    "\" role=\"img\" aria-label=\"Score against each opponent, worst first\">";
  out += "<text x=\"" + fmt("%.0f", width + 4) + "\" y=\"" + fmt("%.0f", 4 + height / 2) + "\" fill=\"" + colour(7) +
         "\">50%</text><line x1=\"0\" y1=\"" + fmt("%.0f", 4 + height / 2) + "\" x2=\"" + fmt("%.0f", width) +
         "\" y2=\"" + fmt("%.0f", 4 + height / 2) + "\" stroke=\"" + colour(8) + "\"/>";
  // One path a colour: better, worse, even.
  std::string paths[3];
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const double score = rows[k].score();
    const double h = height * score / 100;
    std::string& path = paths[score > 50 ? 0 : score < 50 ? 1 : 2];
    path += 'M';
    path += fmt("%.1f", bar * static_cast<double>(k));
    path += ' ';
    path += fmt("%.1f", 4 + height);
    path += 'h';
    path += fmt("%.1f", bar);
    path += 'v';
    path += fmt("%.1f", -h);
    path += 'h';
    path += fmt("%.1f", -bar);
    path += 'z';
  }
  const int colours[3] = {10, 12, 14};
  for (int c = 0; c < 3; ++c) {
    if (!paths[c].empty()) out += "<path d=\"" + paths[c] + "\" fill=\"" + colour(colours[c]) + "\"/>";
  }
  return out + "</svg>";
}

std::string pairingChart(const Standings& s, const std::vector<PairingRow>& rows) {
  if (rows.empty()) return {};
  if (rows.size() > 60) return pairingStrip(rows);
  const double bar = 12, left = 90, plot = 400, top = 8;
  const double height = top + bar * static_cast<double>(rows.size()) + 8;
  std::string out = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    fmt("%.0f", left + plot + 50) + "\" height=\"" + fmt("%.0f", height) +
                    "\" role=\"img\" aria-label=\"Score against each opponent\">";
  out += "<line x1=\"" + fmt("%.0f", left + plot / 2) + "\" y1=\"0\" x2=\"" + fmt("%.0f", left + plot / 2) +
         "\" y2=\"" + fmt("%.0f", height) + "\" stroke=\"" + colour(8) + "\"/>";
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const PairingRow& p = rows[k];
    const double y = top + bar * static_cast<double>(k);
    const std::string& name = s.robots[static_cast<std::size_t>(p.opponent)].name;
    out += "<g><title>" + escapeHtml(name) + ": " + fmt("%.1f", p.score()) + " %</title><text x=\"" +
           fmt("%.0f", left - 4) + "\" y=\"" + fmt("%.1f", y + bar / 2) +
           "\" text-anchor=\"end\" dominant-baseline=\"middle\" fill=\"" + colour(15) + "\">" + escapeHtml(name) +
           "</text><rect x=\"" + fmt("%.0f", left) + "\" y=\"" + fmt("%.1f", y + 1) + "\" width=\"" +
           fmt("%.1f", plot * p.score() / 100) + "\" height=\"" + fmt("%.0f", bar - 2) + "\" fill=\"" +
           colour(p.score() > 50   ? 10
                  : p.score() < 50 ? 12
                                   : 14) +
           "\"/><text x=\"" + fmt("%.1f", left + plot * p.score() / 100 + 4) + "\" y=\"" + fmt("%.1f", y + bar / 2) +
           "\" dominant-baseline=\"middle\" fill=\"" + colour(7) + "\">" + fmt("%.0f", p.score()) + "</text></g>";
  }
  return out + "</svg>";
}

// A version's rating over the versions, as points with their intervals.
std::string versionChart(const std::vector<VersionInfo>& versions) {
  std::vector<const VersionInfo*> rated;
  for (const VersionInfo& v : versions) {
    if (v.rating) rated.push_back(&v);
  }
  if (rated.size() < 2) return {};
  double lo = 1e9, hi = -1e9;
  for (const VersionInfo* v : rated) {
    lo = std::min(lo, *v->low);
    hi = std::max(hi, *v->high);
  }
  lo = std::floor(lo / 100) * 100;
  hi = std::ceil(hi / 100) * 100;
  if (hi - lo < 100) hi = lo + 100;
  const double w = 400, h = 160, left = 40, top = 10;
  auto x = [&](std::size_t k) { return left + w * static_cast<double>(k) / static_cast<double>(rated.size() - 1); };
  auto y = [&](double r) { return top + h * (hi - r) / (hi - lo); };
  std::string out = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fmt("%.0f", left + w + 20) +
                    "\" height=\"" + fmt("%.0f", top + h + 24) + "\" role=\"img\" aria-label=\"Rating by version\">";
  out += "<text x=\"2\" y=\"" + fmt("%.0f", top + 8) + "\" fill=\"" + colour(7) + "\">" + fmt("%.0f", hi) +
         "</text><text x=\"2\" y=\"" + fmt("%.0f", top + h) + "\" fill=\"" + colour(7) + "\">" + fmt("%.0f", lo) +
         "</text>";
  std::string line;
  for (std::size_t k = 0; k < rated.size(); ++k) {
    const VersionInfo& v = *rated[k];
    line += (k == 0 ? "M" : "L") + fmt("%.1f", x(k)) + " " + fmt("%.1f", y(*v.rating));
    out += "<line x1=\"" + fmt("%.1f", x(k)) + "\" y1=\"" + fmt("%.1f", y(*v.low)) + "\" x2=\"" + fmt("%.1f", x(k)) +
           "\" y2=\"" + fmt("%.1f", y(*v.high)) + "\" stroke=\"" + colour(11) + "\" stroke-width=\"2\"/>";
    out += "<text x=\"" + fmt("%.1f", x(k)) + "\" y=\"" + fmt("%.0f", top + h + 18) +
           "\" text-anchor=\"middle\" fill=\"" + colour(7) + "\">v" + std::to_string(v.version) + "</text>";
  }
  out += "<path d=\"" + line + "\" fill=\"none\" stroke=\"" + colour(14) + "\"/>";
  for (std::size_t k = 0; k < rated.size(); ++k) {
    out += "<circle cx=\"" + fmt("%.1f", x(k)) + "\" cy=\"" + fmt("%.1f", y(*rated[k]->rating)) + "\" r=\"3\" fill=\"" +
           colour(14) + "\"/>";
  }
  return out + "</svg>";
}

std::string sourceOf(const VersionInfo& v) {
  if (v.kind == static_cast<int>(RobotFileKind::Source)) return v.bytes;
  RobotFileResult file = parseRobotFile(v.bytes, ProgramReading::AsWritten);
  return file.status == LoadStatus::Ok ? formatRobotSource(file.data) : std::string();
}

}  // namespace

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Control characters are shown as nothing rather than trusted.
        if (c == '\r') {
          // Shown as the line end it is part of.
        } else if (static_cast<unsigned char>(c) < 32 && c != '\n' && c != '\t') {
          out += "&#xFFFD;";
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string hillCss() {
  // The game's text screens: light grey on blue, yellow titles, cyan
  // frames, a red line for a refusal.
  return ":root{--black:" + colour(0) + ";--blue:" + colour(1) + ";--green:" + colour(2) + ";--cyan:" + colour(3) +
         ";--red:" + colour(4) + ";--grey:" + colour(7) + ";--dark:" + colour(8) + ";--lblue:" + colour(9) +
         ";--lgreen:" + colour(10) + ";--lcyan:" + colour(11) + ";--lred:" + colour(12) + ";--yellow:" + colour(14) +
         ";--white:" + colour(15) +
         "}\n"
         "body{margin:0;background:var(--blue);color:var(--grey);font:15px/1.35 'DejaVu Sans Mono',monospace}\n"
         "header{background:var(--cyan);color:var(--black);padding:4px 12px;display:flex;gap:24px;align-items:center}\n"
         "header a{color:var(--black);text-decoration:none;font-weight:bold}header .title{color:var(--white)}\n"
         "main{padding:8px 16px 24px;max-width:1100px}\n"
         "h1,h2{color:var(--yellow);font-size:18px;margin:18px 0 6px}h1{font-size:22px}\n"
         "a{color:var(--lcyan)}a:visited{color:var(--lcyan)}\n"
         "table{border-collapse:collapse;margin:6px 0}th{color:var(--yellow);text-align:right;padding:2px 8px;"
         "border-bottom:1px solid var(--cyan)}\n"
         "td{text-align:right;padding:1px 8px}td.name,th.name,table.pairings "
         "td:first-child{text-align:left}tr:nth-child(even) "
         "td{background:#0000c4}\n"
         ".status{color:var(--lgreen)}.pending{color:var(--yellow)}.refused{color:var(--white);background:var(--red);"
         "padding:4px 8px;display:inline-block}\n"
         ".token{color:var(--black);background:var(--yellow);padding:4px "
         "8px;display:inline-block;word-break:break-all}\n"
         "svg.chart{display:block;margin:6px 0;font:11px 'DejaVu Sans Mono',monospace;background:var(--black)}\n"
         "form label{display:block;margin:8px 0 2px;color:var(--white)}\n"
         "input,textarea,select,button{font:inherit;background:var(--black);color:var(--grey);border:1px solid "
         "var(--cyan)}\n"
         "button{background:var(--cyan);color:var(--black);padding:2px 14px;margin-top:10px}\n"
         "textarea{width:100%;max-width:720px}\n"
         "pre.source{background:var(--black);color:var(--grey);padding:6px;overflow:auto;max-width:900px}\n"
         "pre.source .no{color:var(--dark)}pre.source .error{background:var(--red);color:var(--white)}\n"
         "pre.source .warning{background:var(--dark);color:var(--yellow)}\n"
         "ul.findings .error{color:var(--lred)}ul.findings .warning{color:var(--yellow)}\n"
         ".side{display:flex;gap:32px;flex-wrap:wrap}footer{padding:8px 16px;color:var(--dark)}\n";
}

std::string hillIcon() {
  // A robot's cell of the arena: a yellow body on blue, a cyan rocket.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><rect width=\"16\" height=\"16\" fill=\"" +
         colour(1) + "\"/><rect x=\"4\" y=\"4\" width=\"8\" height=\"8\" fill=\"" + colour(14) +
         "\"/><rect x=\"7\" y=\"1\" width=\"2\" height=\"3\" fill=\"" + colour(11) + "\"/></svg>";
}

std::string hillScript() {
  // Polls the hill's status, slowly, and only while the page is looked at;
  // when the standings change, fetches the page's main part once.
  return R"JS('use strict';
(function () {
  const main = document.getElementById('main');
  if (!main || document.body.dataset.live !== '1') return;
  let generation = document.body.dataset.generation;
  let busy = false;
  async function poll() {
    if (busy || document.hidden) return;
    busy = true;
    try {
      const status = await (await fetch('/api/status', { cache: 'no-store' })).json();
      if (String(status.generation) !== generation) {
        const answer = await fetch(location.href, { headers: { 'X-Hill-Part': 'main' }, cache: 'no-store' });
        if (answer.ok) {
          main.innerHTML = await answer.text();
          generation = String(status.generation);
          document.body.dataset.generation = generation;
        }
      }
    } catch (e) {
      // The hill is restarting, say: try again at the next tick.
    }
    busy = false;
  }
  setInterval(poll, 2000);
})();
)JS";
}

std::string page(const std::string& title, const std::string& main, const PageContext& context, bool live) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width,initial-scale=1\"><title>" +
         escapeHtml(title) +
         " - Kelvors Hill</title><link rel=\"stylesheet\" href=\"/hill.css\"><link rel=\"icon\" "
         "href=\"/favicon.svg\"><script src=\"/hill.js\" "
         "defer></script></head><body data-live=\"" +
         std::string(live ? "1" : "0") + "\" data-generation=\"" + std::to_string(context.generation) +
         "\"><header><a class=\"title\" href=\"/\">KELVORS HILL</a><a href=\"/\">Leaderboard</a><a "
         "href=\"/compare\">Compare</a><a href=\"/submit\">Submit a robot</a></header><main id=\"main\">" +
         main +
         "</main><footer>Battles are fought again from their seeds: any result can be "
         "checked.</footer></body></html>\n";
}

namespace {

std::string statusLine(const Standings& s, const PageContext& c) {
  std::string out = "<p class=\"status\">" + std::to_string(s.robots.size()) + " robots, " + std::to_string(c.battles) +
                    " battles fought. ";
  if (c.pending > 0) {
    out +=
        "<span class=\"pending\">" + std::to_string(c.pending) + " battles to fight; the standings are moving.</span>";
  } else {
    out += "The standings are complete.";
  }
  return out + "</p>";
}

}  // namespace

std::string leaderboardMain(const Standings& s, const PageContext& c, int pageNumber) {
  std::string out = "<h1>The hill</h1>" + statusLine(s, c);
  if (s.robots.empty()) {
    return out + "<p>No robot is on the hill yet. <a href=\"/submit\">Submit one</a>.</p>";
  }
  const int pages = std::max(1, static_cast<int>((s.ranking.size() + LeaderboardPage - 1) / LeaderboardPage));
  pageNumber = std::clamp(pageNumber, 1, pages);
  if (pageNumber == 1) {
    out += "<h2>Ratings with their 95% intervals" + std::string(s.ranking.size() > 40 ? " (the first 40)" : "") +
           "</h2>" + ratingChart(s, 40);
  }
  const std::size_t from = static_cast<std::size_t>(pageNumber - 1) * LeaderboardPage;
  const std::size_t to = std::min(s.ranking.size(), from + LeaderboardPage);
  out += "<h2>Standings" +
         (pages > 1
              ? " " + std::to_string(from + 1) + " to " + std::to_string(to) + " of " + std::to_string(s.ranking.size())
              : std::string()) +
         "</h2><table class=\"standings\">" + std::string(StandingsHead);
  for (std::size_t k = from; k < to; ++k) out += standingsRow(s.robots[static_cast<std::size_t>(s.ranking[k])]);
  out += "</table>";
  if (pages > 1) {
    out += "<p class=\"pages\">";
    if (pageNumber > 1) out += "<a href=\"/?page=" + std::to_string(pageNumber - 1) + "\">&lsaquo; better</a> ";
    out += "page " + std::to_string(pageNumber) + " of " + std::to_string(pages);
    if (pageNumber < pages) out += " <a href=\"/?page=" + std::to_string(pageNumber + 1) + "\">worse &rsaquo;</a>";
    out += "</p>";
  }
  return out;
}

std::string robotMain(const Standings& s, const std::string& name, const std::vector<VersionInfo>& versions,
                      const std::vector<BattleRow>& recent, const PageContext& c, bool allPairings) {
  std::string out = "<h1>" + escapeHtml(name) + "</h1>";
  const int found = s.indexOf(name);
  if (found < 0) {
    out += "<p>This robot is not on the hill now";
    out += versions.empty() ? "." : " (it was retired); its versions and battles stay in the history.";
    out += "</p>";
  } else {
    const int me = found;
    const Standing& r = s.robots[static_cast<std::size_t>(me)];
    out += statusLine(s, c);
    out += "<table>" + std::string(StandingsHead) + standingsRow(r) + "</table>";
    std::vector<PairingRow> rows = s.pairings[static_cast<std::size_t>(me)];
    std::sort(rows.begin(), rows.end(), [](const PairingRow& x, const PairingRow& y) { return x.score() < y.score(); });
    const std::vector<Standings::Problem> problems = s.problems(me);
    out += "<h2>Problem robots</h2>";
    if (problems.empty()) {
      out += "<p>None: against every opponent it does about as well as the robots rated near it.</p>";
    } else {
      out += "<table><tr><th class=\"name\">Opponent</th><th>Its score %</th><th>Neighbours' score %</th></tr>";
      for (const Standings::Problem& p : problems) {
        out += "<tr><td class=\"name\">" + robotLink(s.robots[static_cast<std::size_t>(p.opponent)].name) +
               "</td><td>" + fmt("%.1f", p.score) + "</td><td>" + fmt("%.1f", p.expected) + "</td></tr>";
      }
      out += "</table>";
    }
    out += "<h2>Pairings</h2>" + pairingChart(s, rows);
    out += "<form method=\"get\" action=\"/compare\"><input type=\"hidden\" name=\"a\" value=\"" + escapeHtml(r.name) +
           "\"><label for=\"b\">Side by side with</label><input id=\"b\" name=\"b\" maxlength=\"8\"> <button "
           "type=\"submit\">Compare</button></form>";
    // A row an opponent, and a robot may have a thousand: kept lean.
    out +=
        "<table class=\"pairings\"><tr><th class=\"name\">Opponent</th><th>Rating</th><th>Score %</th><th>Wins</"
        "th><th>Losses</th><th>Draws</th></tr>";
    // Of many opponents, the worst and the best, unless all are asked for.
    const std::size_t shown = allPairings ? rows.size() : std::min(rows.size(), PairingsShown);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (shown < rows.size() && k == shown / 2) {
        out += "<tr><td colspan=\"6\"><a href=\"/robots/" + escapeUrl(r.name) + "?pairings=all\">all " +
               std::to_string(rows.size()) + " pairings</a>";
        k = rows.size() - shown / 2;
      }
      const PairingRow& p = rows[k];
      const Standing& o = s.robots[static_cast<std::size_t>(p.opponent)];
      out += "<tr><td>" + robotLink(o.name) + "<td>" + fmt("%.0f", o.rating.rating) + "<td>" + fmt("%.1f", p.score()) +
             "<td>" + std::to_string(p.wins) + "<td>" + std::to_string(p.losses) + "<td>" + std::to_string(p.draws);
    }
    out += "</table>";
  }
  out += "<h2>Versions</h2>" + versionChart(versions);
  out +=
      "<table><tr><th>Version</th><th class=\"name\">Uploaded (UTC)</th><th>Rating</th><th>95% interval</th><th "
      "class=\"name\"></th></tr>";
  for (auto v = versions.rbegin(); v != versions.rend(); ++v) {
    out += "<tr><td>" + std::to_string(v->version) + "</td><td class=\"name\">" + date(v->uploaded) + "</td><td>" +
           (v->rating ? fmt("%.0f", *v->rating) : std::string("-")) + "</td><td>" +
           (v->rating ? fmt("%.0f", *v->low) + "&ndash;" + fmt("%.0f", *v->high) : std::string("-")) +
           "</td><td class=\"name\">" + (v->current ? "on the hill" : "") + "</td></tr>";
  }
  out += "</table>";
  if (!versions.empty() && versions.back().published) {
    out += "<h2>Source of version " + std::to_string(versions.back().version) + "</h2><pre class=\"source\">" +
           escapeHtml(sourceOf(versions.back())) + "</pre>";
  }
  out += "<h2>Recent battles</h2>";
  if (recent.empty()) {
    out += "<p>None yet.</p>";
  } else {
    out +=
        "<table><tr><th>Battle</th><th class=\"name\">Slot 1</th><th class=\"name\">Slot 2</th><th "
        "class=\"name\">Winner</th><th>Turns</th></tr>";
    for (const BattleRow& b : recent) {
      out += "<tr><td><a href=\"/battles/" + std::to_string(b.id) + "\">" + std::to_string(b.id) +
             "</a></td><td class=\"name\">" + escapeHtml(b.first) + "</td><td class=\"name\">" + escapeHtml(b.second) +
             "</td><td class=\"name\">" + (b.winner.empty() ? std::string("draw") : escapeHtml(b.winner)) +
             "</td><td>" + std::to_string(b.turns) + "</td></tr>";
    }
    out += "</table>";
  }
  return out;
}

std::string compareMain(const Standings& s, const std::string& a, const std::string& b) {
  std::string out =
      "<h1>Two robots side by side</h1><form method=\"get\" action=\"/compare\"><label for=\"a\">First "
      "robot</label><input id=\"a\" name=\"a\" maxlength=\"8\" value=\"" +
      escapeHtml(a) + "\"><label for=\"b\">Second robot</label><input id=\"b\" name=\"b\" maxlength=\"8\" value=\"" +
      escapeHtml(b) + "\"><br><button type=\"submit\">Compare</button></form>";
  const Standing* ra = s.find(a);
  const Standing* rb = s.find(b);
  if (a.empty() && b.empty()) return out;
  if (!ra || !rb) return out + "<p class=\"refused\">Both robots must be on the hill.</p>";
  const int ia = s.indexOf(ra->name);
  const int ib = s.indexOf(rb->name);
  out += "<table>" + std::string(StandingsHead) + standingsRow(*ra) + standingsRow(*rb) + "</table>";
  if (const PairingRow* p = s.pairing(ia, ib)) {
    out += "<h2>Against each other</h2><p>" + robotLink(ra->name) + " scores " + fmt("%.1f", p->score()) +
           " % against " + robotLink(rb->name) + ": " + std::to_string(p->wins) + " wins, " +
           std::to_string(p->losses) + " losses, " + std::to_string(p->draws) + " draws.</p>";
  }
  out += "<h2>Against the others</h2><table><tr><th class=\"name\">Opponent</th><th>" + escapeHtml(ra->name) +
         " %</th><th>" + escapeHtml(rb->name) + " %</th></tr>";
  std::vector<int> order = s.ranking;
  for (int o : order) {
    if (o == ia || o == ib) continue;
    const PairingRow* pa = s.pairing(ia, o);
    const PairingRow* pb = s.pairing(ib, o);
    if (!pa && !pb) continue;
    out += "<tr><td class=\"name\">" + robotLink(s.robots[static_cast<std::size_t>(o)].name) + "</td><td>" +
           (pa ? fmt("%.1f", pa->score()) : std::string("-")) + "</td><td>" +
           (pb ? fmt("%.1f", pb->score()) : std::string("-")) + "</td></tr>";
  }
  return out + "</table>";
}

std::string battleMain(const BattlePage& b) {
  const std::string replay = "/api/battles/" + std::to_string(b.id) + "/replay";
  return "<h1>Battle " + std::to_string(b.id) + "</h1><table><tr><th class=\"name\">Slot 1</th><td class=\"name\">" +
         robotLink(b.first) + " version " + std::to_string(b.firstVersion) +
         "</td></tr><tr><th class=\"name\">Slot 2</th><td class=\"name\">" + robotLink(b.second) + " version " +
         std::to_string(b.secondVersion) +
         "</td></tr><tr><th class=\"name\">Battle of the pair</th><td class=\"name\">" + std::to_string(b.number) +
         "</td></tr><tr><th class=\"name\">Seed</th><td class=\"name\">" + std::to_string(b.seed) +
         "</td></tr><tr><th class=\"name\">Outcome</th><td class=\"name\">" +
         (b.winner.empty() ? std::string("a draw") : escapeHtml(b.winner) + " wins") +
         "</td></tr><tr><th class=\"name\">Turns</th><td class=\"name\">" + std::to_string(b.turns) +
         "</td></tr></table><h2>Watch it</h2><p>The viewer in the browser is not there yet. Download the replay and "
         "watch the battle fought again in the game's own window:</p><p><a href=\"" +
         replay + "\" download=\"battle-" + std::to_string(b.id) + ".rpl\">battle-" + std::to_string(b.id) +
         ".rpl</a></p><pre class=\"source\">kelvors-replay battle-" + std::to_string(b.id) + ".rpl</pre>";
}

std::string submitMain(const SubmitOutcome& o) {
  std::string out = "<h1>Submit a robot</h1>";
  if (o.sent && o.accepted) {
    out += "<p class=\"status\">" + robotLink(o.name) + " version " + std::to_string(o.version) +
           " is on the hill; its battles are being fought.</p>";
    if (!o.token.empty()) {
      out +=
          "<p>This is the robot's token. It is shown only now: keep it, it is needed for every new version and "
          "to retire the robot.</p><p class=\"token\" id=\"token\">" +
          escapeHtml(o.token) + "</p>";
    }
  } else if (o.sent) {
    out += "<p class=\"refused\">Refused: " + escapeHtml(o.error) + "</p>";
  }
  if (!o.findings.empty()) {
    out += "<h2>What the checker found</h2><ul class=\"findings\">";
    for (const LocatedFinding& f : o.findings) {
      const char* kind = f.severity == Severity::Error ? "error" : "warning";
      out += "<li class=\"" + std::string(kind) + "\">line " + std::to_string(f.line) + ": " + kind + ": " +
             escapeHtml(f.message) + "</li>";
    }
    out += "</ul>";
    if (!o.text.empty()) {
      std::map<int, Severity> marks;
      for (const LocatedFinding& f : o.findings) {
        auto [it, fresh] = marks.emplace(f.line, f.severity);
        if (!fresh && f.severity == Severity::Error) it->second = Severity::Error;
      }
      out += "<pre class=\"source\">";
      std::size_t start = 0;
      for (int line = 1; start <= o.text.size() && line <= 2000; ++line) {
        std::size_t end = o.text.find('\n', start);
        if (end == std::string::npos) end = o.text.size();
        std::string_view text(o.text.data() + start, end - start);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const auto mark = marks.find(line);
        char number[16];
        std::snprintf(number, sizeof number, "%4d ", line);
        out += "<span class=\"no\">" + std::string(number) + "</span>";
        if (mark != marks.end()) {
          out += "<span id=\"line-" + std::to_string(line) + "\" class=\"" +
                 (mark->second == Severity::Error ? "error" : "warning") + "\">" + escapeHtml(text) + "</span>";
        } else {
          out += escapeHtml(text);
        }
        out += "\n";
        start = end + 1;
      }
      out += "</pre>";
    }
  }
  out +=
      "<form method=\"post\" action=\"/submit\" enctype=\"multipart/form-data\">"
      "<label for=\"name\">Robot name (up to 8 characters)</label><input id=\"name\" name=\"name\" maxlength=\"8\" "
      "required value=\"" +
      escapeHtml(o.name) +
      "\"><label for=\"source\">Source text (as kelvors-robot reads it)</label><textarea id=\"source\" "
      "name=\"source\" rows=\"18\" spellcheck=\"false\">" +
      escapeHtml(o.accepted ? std::string() : o.text) +
      "</textarea><label for=\"file\">or a robot file (.KEL)</label><input id=\"file\" type=\"file\" name=\"file\" "
      "accept=\".KEL,.kel\"><label for=\"token\">Token (for a new version of your robot)</label><input "
      "id=\"token\" name=\"token\" size=\"66\" autocomplete=\"off\"><label><input type=\"checkbox\" "
      "name=\"publish\" value=\"1\"> Publish the source on the robot's page</label><button "
      "type=\"submit\">Submit</button></form>";
  return out;
}

}  // namespace kelvors::hill
