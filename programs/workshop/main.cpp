// The workshop page's module: the game's own reading of robots, its program
// checker, its battles, the replay timeline and the replay viewer's screens,
// called from the page's JavaScript one function at a time (no main loop of
// its own). Texts go in as UTF-8 and come back as JSON in one buffer that
// holds until the next call; bytes go in through the module's heap.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/ImageSetLoader.h"
#include "files/Checker.h"
#include "files/ReplayFile.h"
#include "files/RobotFile.h"
#include "files/RobotLocate.h"
#include "files/RobotSource.h"
#include "match/BattleRun.h"
#include "match/HeadlessMachine.h"
#include "match/Json.h"
#include "match/Ratings.h"
#include "match/StateJson.h"
#include "match/Timeline.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/Palette.h"
#include "platform/PixelGraphics.h"
#include "ui/ReplayViewer.h"

namespace {

using namespace kelvors;
using match::appendJsonNumber;
using match::appendJsonString;

// Where the module's packed files lie: the picture file and the sample
// robots.
constexpr const char* DataFolder = "/data";

std::string reply;

const char* answer(std::string text) {
  reply = std::move(text);
  return reply.c_str();
}

void field(std::string& out, std::string_view name, long long value) {
  out += ",\"";
  out += name;
  out += "\":";
  appendJsonNumber(out, value);
}

// The robots of the next battles and of the viewer, slot 1 first.
std::vector<ReplayRobot> robots;

struct Battles {
  std::unique_ptr<GameState> state = std::make_unique<GameState>();
  match::HeadlessMachine machine;
  std::vector<Robot> records;
  bool stale = true;
};
Battles battles;

// The viewer draws on a screen of its own: the battle page and the minds'
// page, read by the page as RGBA pixels.
struct View {
  std::unique_ptr<GameState> state;
  PixelGraphics graphics;
  match::HeadlessMachine quiet;
  Platform io{quiet.console, graphics,    quiet.video,   quiet.keyboard, quiet.speaker,
              quiet.clock,   quiet.files, quiet.printer, quiet.out};
  match::LoadedReplay loaded;
  std::unique_ptr<ReplayViewer> viewer;
  int number = 1;
  std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(Graphics::Width * Graphics::Height);
};
std::unique_ptr<View> view;

// A finding and the line of the source text it stands under (0: none).
struct Placed {
  Finding finding;
  int textLine = 0;
};

std::string findingsJson(const std::vector<Placed>& placed) {
  std::string out = "[";
  for (const Placed& p : placed) {
    const Finding& f = p.finding;
    if (out.size() > 1) out += ',';
    out += "{\"line\":";
    appendJsonNumber(out, f.line);
    field(out, "textLine", p.textLine);
    field(out, "column", f.column);
    field(out, "attribute", f.attribute);
    out += ",\"severity\":";
    out += f.severity == Severity::Error ? "\"error\"" : "\"warning\"";
    out += ",\"message\":";
    appendJsonString(out, f.message);
    out += '}';
  }
  return out + "]";
}

}  // namespace

extern "C" {

// The checker's findings for a robot source text, with the messages of
// kelvors-robot check: [{line, textLine, column, attribute, severity,
// message}], line the program line (0 for the parts and for a text that
// cannot be read), textLine the line of the text it is about.
const char* kw_check(const char* text) {
  SourceError error;
  const std::optional<RobotSource> source = readRobotSource(text, ProgramReading::AsWritten, error);
  if (!source) {
    Placed p;
    p.finding.message = error.message;
    p.textLine = error.line;
    return answer(findingsJson({p}));
  }
  std::vector<Placed> placed;
  for (const Finding& f : checkRobot(source->data)) {
    Placed p{f, 0};
    if (f.line > 0) {
      p.textLine = source->firstProgramLine + f.line - 1;
    } else if (f.attribute >= 0) {
      p.textLine = source->attributeLines[static_cast<std::size_t>(f.attribute)];
      if (p.textLine == 0 && f.attribute != 0) {
        // A part missing from the text is 0: say so, the cause is unseen.
        p.finding.message += " (there is no \"" +
                             std::string(PartsOf<RobotFileData>[static_cast<std::size_t>(f.attribute)].key) +
                             ":\" line, so it is 0)";
      }
    }
    placed.push_back(std::move(p));
  }
  return answer(findingsJson(placed));
}

// A source text as a robot file's bytes, as kelvors-robot build writes it;
// "" when the game would not take it (kw_error() then says why). The
// result lies in the reply buffer: kw_reply_size() bytes.
const char* kw_build(const char* text) {
  std::string error;
  const std::optional<RobotSource> source = parseRobotSource(text, error);
  if (!source) return answer("!" + error);
  if (source->hiddenPasswordLine != 0) {
    return answer("!line " + std::to_string(source->hiddenPasswordLine) +
                  ": \"password: (set)\" stands for a password that is not shown; write the password itself");
  }
  return answer(formatRobotFile(source->data));
}
int kw_reply_size() { return static_cast<int>(reply.size()); }

// A robot file's bytes as a source text, with its password, since the
// page keeps the robot whole; "!" and the game's message when it refuses
// the file.
const char* kw_source_of(const std::uint8_t* bytes, int size) {
  const RobotFileResult result =
      parseRobotFile(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)),
                     ProgramReading::AsWritten);
  if (result.status != LoadStatus::Ok) return answer("!" + std::string(loadStatusMessage(result.status)));
  RobotFileData data = result.data;
  const std::string password = data.password;
  data.password.clear();
  std::string text = formatRobotSource(data);
  if (!password.empty()) {
    const std::string at = "program:\n";
    text.insert(text.find(at), "password: " + password + "\n");
  }
  return answer(text);
}

// The robots of the next battles, slot 1 first: kind 0 a robot file, 1 a
// source text. Gives "" or the reason the game refuses it.
void kw_clear_robots() {
  robots.clear();
  battles.stale = true;
}
const char* kw_add_robot(int kind, const std::uint8_t* bytes, int size, const char* name) {
  if (robots.size() >= static_cast<std::size_t>(RosterSize)) return answer("at most five robots can fight");
  ReplayRobot r;
  r.name = std::string(name).substr(0, NameMax);
  r.kind = kind == 0 ? RobotFileKind::RobotFile : RobotFileKind::Source;
  r.bytes.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  std::string error;
  if (!replayRobotRecord(r, error)) return answer(error);
  robots.push_back(std::move(r));
  battles.stale = true;
  return answer("");
}

// The seed battle `battle` (1-based) of a run with `seed` starts from, as
// kelvors-arena gives it.
std::uint32_t kw_battle_seed(std::uint32_t seed, int battle) { return match::battleSeed(seed, battle); }

// One battle of the robots from the generator's state `rng`, as
// kelvors-arena fights it: {"winner":SLOT (0 none),"turns":T,"robots":
// [{"won","drew","placing","turns"}]}.
const char* kw_battle(std::uint32_t rng, std::uint32_t maxTurns, int barriers) {
  if (battles.stale) {
    battles.records.clear();
    for (const ReplayRobot& r : robots) {
      std::string error;
      battles.records.push_back(*replayRobotRecord(r, error));
    }
    battles.stale = false;
  }
  match::ArenaOptions options;
  options.maxTurns = maxTurns;
  options.barriers = barriers;
  const match::BattleOutcome o =
      match::runSeededBattle(*battles.state, battles.machine, battles.records, options, 1, rng);
  std::string out = "{\"winner\":";
  appendJsonNumber(out, o.hasWinner ? o.winnerSlot + 1 : 0);
  field(out, "turns", o.turns);
  out += ",\"robots\":[";
  for (std::size_t i = 0; i < o.robots.size(); ++i) {
    const match::RobotOutcome& r = o.robots[i];
    if (i != 0) out += ',';
    out += std::string("{\"won\":") + (r.won ? "true" : "false") + ",\"drew\":" + (r.drew ? "true" : "false");
    field(out, "placing", r.placing);
    field(out, "turns", r.turns);
    out += '}';
  }
  return answer(out + "]}");
}

// The league's ratings of `count` robots from pairs' tallies, five numbers
// a pair (first, second, wins, losses, draws): a JSON array of ratings.
const char* kw_ratings(int count, const int* tallies, int pairs) {
  std::vector<match::PairTally> list;
  for (int i = 0; i < pairs; ++i) {
    const int* t = tallies + 5 * i;
    list.push_back({t[0], t[1], t[2], t[3], t[4]});
  }
  const std::vector<double> ratings = match::fitRatings(count, list);
  std::string out = "[";
  for (std::size_t i = 0; i < ratings.size(); ++i) {
    if (i != 0) out += ',';
    out += std::to_string(static_cast<long long>(ratings[i] + (ratings[i] < 0 ? -0.5 : 0.5)));
  }
  return answer(out + "]");
}

// Opens the viewer on one battle of the robots, from the generator's state
// `rng`, at its start; `number` is the battle's number in its run, as the
// viewer names it. Gives "" or what went wrong.
const char* kw_view_open(std::uint32_t rng, std::uint32_t maxTurns, int barriers, int number) {
  number = std::clamp(number, 1, 10000);
  if (robots.empty()) return answer("no robots to watch");
  auto v = std::make_unique<View>();
  v->state = std::make_unique<GameState>();
  if (loadImageSet(DirectoryFileSystem(DataFolder), v->state->images) != ImageLoadResult::Ok) {
    return answer("the picture file kelvors.img is missing");
  }
  Replay& replay = v->loaded.replay;
  replay.seed = rng;
  replay.maxTurns = maxTurns;
  replay.barriers = barriers;
  replay.robots = robots;
  for (const ReplayRobot& r : robots) {
    std::string error;
    std::optional<Robot> record = replayRobotRecord(r, error);
    if (!record) return answer(error);
    v->loaded.robots.push_back(std::move(*record));
  }
  // The battles before it are never fought; they only number it.
  replay.battles.resize(static_cast<std::size_t>(number));
  replay.battles.back().number = number;
  replay.battles.back().rng = rng;
  view.reset();
  v->number = number;
  v->viewer = std::make_unique<ReplayViewer>(v->io, *v->state, v->loaded, number);
  v->viewer->setMindBeside(true);
  v->viewer->show();
  view = std::move(v);
  return answer("");
}

// A key of the native viewer (first 0: an extended key and its scan code).
// False for a key that would leave it.
bool kw_view_key(int first, int second) {
  if (!view) return false;
  const bool stays = view->viewer->handleKey(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
  view->viewer->show();
  return stays;
}

// While it runs: to the end of the turn under way; false at the end.
bool kw_view_advance() {
  if (!view) return false;
  const bool moved = view->viewer->advance();
  view->viewer->show();
  return moved;
}

void kw_view_seek_line(double line) {
  if (!view) return;
  view->viewer->timeline().seekLine(static_cast<std::uint64_t>(std::max(line, 0.0)));
  view->viewer->show();
}

void kw_view_seek_turn(std::uint32_t turn) {
  if (!view) return;
  view->viewer->timeline().seekTurn(turn);
  view->viewer->show();
}

// The battle as it stands, as kelvors-replay --at TURN --json prints it.
const char* kw_view_state() {
  if (!view) return answer("null");
  std::string json = match::stateJson(*view->state, view->viewer->timeline().stepper().position(), view->number);
  if (!json.empty() && json.back() == '\n') json.pop_back();
  return answer(json);
}

// Where the viewer stands: {"line","lines","turn","turns","paused","pace",
// "events":[[line,slot,"hit"|"death"],...], "hits":[[line,by,victim,
// "rocket"|"ram",damage,turn],...], "damage":[{dealtByRockets,
// dealtByRamming, takenFromRockets, takenFromRamming} a slot, so far]}.
const char* kw_view_where() {
  if (!view) return answer("null");
  match::Timeline& t = view->viewer->timeline();
  std::string out = "{\"line\":";
  appendJsonNumber(out, static_cast<long long>(t.position()));
  const std::size_t watched = view->loaded.replay.robots.size();
  field(out, "lines", static_cast<long long>(t.totalLines()));
  field(out, "turn", t.turnOfPosition());
  field(out, "turns", t.totalTurns());
  field(out, "pace", view->viewer->pace());
  field(out, "selected", view->viewer->selected() + 1);
  out += std::string(",\"paused\":") + (view->viewer->paused() ? "true" : "false");
  out += ",\"events\":[";
  bool first = true;
  for (const match::BattleEvent& e : t.events()) {
    if (!first) out += ',';
    first = false;
    out += '[';
    appendJsonNumber(out, static_cast<long long>(e.line));
    out += ',';
    appendJsonNumber(out, e.slot + 1);
    out += e.kind == match::BattleEvent::Kind::Hit ? ",\"hit\"]" : ",\"death\"]";
  }
  out += "],\"hits\":[";
  first = true;
  for (const match::HitEvent& e : t.hits()) {
    if (!first) out += ',';
    first = false;
    out += '[';
    appendJsonNumber(out, static_cast<long long>(e.line));
    for (const int n : {e.hit.attacker + 1, e.hit.victim + 1}) {
      out += ',';
      appendJsonNumber(out, n);
    }
    out += e.hit.cause == HitCause::Rocket ? ",\"rocket\"," : ",\"ram\",";
    appendJsonNumber(out, e.hit.damage);
    out += ',';
    appendJsonNumber(out, t.turnOfLine(e.line - 1));
    out += ']';
  }
  // What each robot dealt and took so far.
  out += "],\"damage\":[";
  const auto tallies = match::damageTallies(t.hits(), t.position());
  for (std::size_t slot = 0; slot < watched && slot < tallies.size(); ++slot) {
    const match::DamageTally& d = tallies[slot];
    if (slot != 0) out += ',';
    out += "{\"dealtByRockets\":";
    appendJsonNumber(out, d.dealtByRockets);
    field(out, "dealtByRamming", d.dealtByRamming);
    field(out, "takenFromRockets", d.takenFromRockets);
    field(out, "takenFromRamming", d.takenFromRamming);
    out += '}';
  }
  return answer(out + "]}");
}

// A page of the viewer's screen (0 the battle, 1 the minds) as 640 x 350
// RGBA pixels, at the returned address.
const std::uint32_t* kw_view_pixels(int page) {
  if (!view) return nullptr;
  static const std::array<std::uint32_t, 16> words = [] {
    std::array<std::uint32_t, 16> w{};
    for (std::size_t i = 0; i < w.size(); ++i) {
      const Rgb& c = Palette[i];
      w[i] = 0xFF000000u | static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.r;
    }
    return w;
  }();
  const std::uint8_t* pixels = view->graphics.page(page);
  for (std::size_t i = 0; i < view->rgba.size(); ++i) view->rgba[i] = words[pixels[i] & 15];
  return view->rgba.data();
}

void kw_view_close() { view.reset(); }

}  // extern "C"
