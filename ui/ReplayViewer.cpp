#include "ui/ReplayViewer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "battle/BattleScreen.h"
#include "language/Executor.h"
#include "language/Tokenizer.h"
#include "match/HeadlessMachine.h"
#include "platform/Keyboard.h"
#include "platform/Platform.h"

namespace kelvors {

using namespace match;

namespace {

constexpr int BattlePage = 0;
constexpr int RowHeight = 10;  // the bitmap font's 8 pixels and a gap
constexpr std::array<const char*, 8> Compass{"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
constexpr int PaceStep = 25;
constexpr int MaxPace = 1000;

std::string format(const char* pattern, auto... values) {
  std::array<char, 160> buffer{};
  std::snprintf(buffer.data(), buffer.size(), pattern, values...);
  return std::string(buffer.data());
}

// The drawing settings the battle's code relies on, kept while the viewer
// draws its own texts.
class KeepSettings {
 public:
  explicit KeepSettings(Graphics& gr)
      : gr_(gr), text_(gr.textSettings()), fill_(gr.fillSettings()), colour_(gr.color()), page_(gr.activePage()) {}
  ~KeepSettings() {
    gr_.setActivePage(page_);
    gr_.setTextStyle(text_.font, text_.direction, text_.size);
    gr_.setTextJustify(text_.horiz, text_.vert);
    gr_.setFillStyle(fill_.pattern, fill_.colour);
    gr_.setColor(colour_);
  }
  KeepSettings(const KeepSettings&) = delete;
  KeepSettings& operator=(const KeepSettings&) = delete;

 private:
  Graphics& gr_;
  TextSettings text_;
  FillSettings fill_;
  int colour_;
  int page_;
};

}  // namespace

class Viewer {
 public:
  Viewer(Platform& host, GameState& state, const LoadedReplay& loaded, int battle)
      : host_(host),
        io_{quiet_.console, host.graphics, quiet_.video,   quiet_.keyboard, quiet_.speaker,
            quiet_.clock,   quiet_.files,  quiet_.printer, quiet_.out},
        game_{state, io_},
        battle_(battle) {
    Graphics& gr = host.graphics;
    host.video.setMode(VideoMode::Graphics);
    gr.setActivePage(BattlePage);
    gr.setVisualPage(BattlePage);
    // The page as the game draws it at a battle's start, with the names of
    // the robots about to be placed.
    for (std::size_t slot = 0; slot < RosterSize; ++slot) {
      state.roster[slot] = slot < loaded.robots.size() ? loaded.robots[slot] : Robot{};
    }
    drawBattleScreen(game_);
    gr.setLineStyle(LineStyle::Solid, NormWidth);
    gr.setFillStyle(FillPattern::Empty, 0);
    ScreenKeeper keeper;
    keeper.capture = [&gr] {
      std::vector<std::uint8_t> image(gr.imageSize(0, 0, Graphics::Width - 1, Graphics::Height - 1));
      gr.getImage(0, 0, Graphics::Width - 1, Graphics::Height - 1, image.data());
      return image;
    };
    keeper.restore = [&gr](const std::vector<std::uint8_t>& image) { gr.putImage(0, 0, image, PutMode::Copy); };
    timeline_ = std::make_unique<Timeline>(game_, loaded, battle, 16, keeper);
    findVariables();
    timeline_->seekLine(0);
  }

  void run() {
    for (;;) {
      show();
      if (paused_) {
        if (!handle(readKey())) return;
        continue;
      }
      if (host_.keyboard.keyPressed()) {
        if (!handle(readKey())) return;
        continue;
      }
      if (advance()) host_.clock.delay(pace_);
    }
  }

  // One step of a running viewer: to the end of the turn under way. At the
  // battle's end it pauses instead and gives false.
  bool advance() {
    if (timeline_->position() >= timeline_->totalLines()) {
      paused_ = true;
      return false;
    }
    timeline_->seekLine(nextTurnEnd());
    return true;
  }

  // False to leave the viewer.
  bool handleKey(std::uint8_t first, std::uint8_t second) { return handle(Key{first, second}); }

  void show() {
    Graphics& gr = host_.graphics;
    {
      KeepSettings keep(gr);
      drawStrip();
      if (mind_ || beside_) drawMind();
    }
    gr.setVisualPage(mind_ && !beside_ ? MindPage : BattlePage);
  }

  void setMindBeside(bool beside) { beside_ = beside; }
  bool paused() const { return paused_; }
  int pace() const { return pace_; }
  int selected() const { return selected_; }
  Timeline& timeline() { return *timeline_; }

 private:
  struct Key {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
  };

  Key readKey() {
    Key k;
    k.first = host_.keyboard.readKey();
    if (k.first == 0) k.second = host_.keyboard.readKey();
    return k;
  }

  std::uint64_t nextTurnEnd() const {
    const Timeline& t = *timeline_;
    return t.turnEnd(t.turnOfPosition() + (t.turnEnd(t.turnOfPosition()) == t.position() ? 1 : 0));
  }
  // The turn boundary at or before the position, moved by `turns`.
  std::uint64_t turnsAway(int turns) const {
    const Timeline& t = *timeline_;
    std::uint32_t turn = t.turnOfPosition();
    if (t.turnEnd(turn) != t.position() && turn > 0) turn -= 1;  // within a turn: from its start
    const long long target = std::clamp<long long>(static_cast<long long>(turn) + turns, 0, t.totalTurns());
    return t.turnEnd(static_cast<std::uint32_t>(target));
  }

  // False to leave the viewer.
  bool handle(Key k) {
    Timeline& t = *timeline_;
    const std::uint64_t at = t.position();
    if (k.first == 0) {
      switch (k.second) {
        case scan::Right:
          t.seekLine(at + 1);
          break;
        case scan::Left:
          t.seekLine(at == 0 ? 0 : at - 1);
          break;
        case scan::Down:
          t.seekLine(nextTurnEnd());
          break;
        case scan::Up:
          t.seekLine(turnsAway(at == turnsAway(0) ? -1 : 0));
          break;
        case scan::PgDn:
          t.seekLine(turnsAway(10));
          break;
        case scan::PgUp:
          t.seekLine(turnsAway(-10));
          break;
        case scan::Home:
          t.seekLine(0);
          break;
        case scan::End:
          t.seekLine(t.totalLines());
          break;
        default:
          break;
      }
      paused_ = true;  // moving by hand stops the run
      return true;
    }
    const char c = static_cast<char>(k.first >= 'a' && k.first <= 'z' ? k.first - 32 : k.first);
    switch (c) {
      case key::Esc:
      case 'Q':
        return false;
      case ' ':
        paused_ = !paused_;
        break;
      case key::Tab:
        mind_ = !mind_;
        break;
      case '+':
        pace_ = std::max(0, pace_ - PaceStep);
        break;
      case '-':
        pace_ = std::min(MaxPace, pace_ + PaceStep);
        break;
      case 'N': {
        const auto& events = t.events();
        const auto it = std::find_if(events.begin(), events.end(), [at](const BattleEvent& e) { return e.line > at; });
        if (it != events.end()) t.seekLine(it->line);
        paused_ = true;
        break;
      }
      case 'P': {
        const auto& events = t.events();
        const auto it =
            std::find_if(events.rbegin(), events.rend(), [at](const BattleEvent& e) { return e.line < at; });
        t.seekLine(it != events.rend() ? it->line : 0);
        paused_ = true;
        break;
      }
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
        selected_ = c - '1';
        mind_ = true;
        break;
      default:
        break;
    }
    return true;
  }

  // The variables each program names, the ones worth showing.
  void findVariables() {
    GameState& s = game_.state;
    const TokenSet kept = s.tokens;
    for (std::size_t slot = 0; slot < RosterSize; ++slot) {
      for (int line = 1; line <= ProgramLines; ++line) {
        tokenizeLine(s, s.roster[slot].program[static_cast<std::size_t>(line)]);
        for (std::size_t i = 1; i < s.tokens.text.size(); ++i) {
          const Token& token = s.tokens.text[i];
          if (token.size != 1) continue;
          const char c = token.first();
          if (c == '@') used_[slot][0] = true;
          if (c >= 'A' && c <= 'Z') used_[slot][static_cast<std::size_t>(c - 'A' + 1)] = true;
        }
      }
    }
    s.tokens = kept;
  }

  void text(int x, int y, int colour, const std::string& s) {
    Graphics& gr = host_.graphics;
    gr.setColor(colour);
    gr.outTextXY(x, y, s);
  }

  std::string status() const {
    const Timeline& t = *timeline_;
    std::string where;
    const int next = t.stepper().nextSlot();
    // A hit the last step made is told in place of the next line.
    const auto& hits = t.hits();
    const auto hit = std::lower_bound(hits.begin(), hits.end(), t.position(),
                                      [](const HitEvent& e, std::uint64_t line) { return e.line < line; });
    if (hit != hits.end() && hit->line == t.position() && t.position() > 0) {
      where = format("#%d %s #%d -%d", hit->hit.attacker + 1, hit->hit.cause == HitCause::Rocket ? "shot" : "rammed",
                     hit->hit.victim + 1, hit->hit.damage);
    } else if (next >= 0) {
      where = format("next: Kelvor#%d line %d", next + 1, game_.state.roster[static_cast<std::size_t>(next)].line);
    } else {
      where = "battle over";
    }

    return format("%s %s", paused_ ? "PAUSED " : "RUNNING", where.c_str());
  }

  // The viewer's own line on the battle page, in the grey margins the game
  // leaves alone, and a marker beside the status panel at the robot whose
  // line runs next.
  void drawStrip() {
    Graphics& gr = host_.graphics;
    gr.setActivePage(BattlePage);
    gr.setViewPort(0, 0, Graphics::Width - 1, Graphics::Height - 1, true);
    gr.setFillStyle(FillPattern::Solid, 0);
    gr.bar(2, 3, 201, 20);
    gr.bar(314, 3, 637, 20);
    gr.setTextStyle(Font::Default, 0, 1);
    gr.setTextJustify(HJustify::Left, VJustify::Top);
    const Timeline& t = *timeline_;
    text(6, 8, 14,
         format("Battle %d turn %u/%u", battle_, static_cast<unsigned>(t.turnOfPosition()),
                static_cast<unsigned>(t.totalTurns())));
    text(318, 8, paused_ ? 15 : 10, status().substr(0, 39));
    const int next = t.stepper().nextSlot();
    for (int r = 0; r < RosterSize; ++r) {
      const int top = 50 * r + 78;
      if (r == next) {
        gr.setFillStyle(FillPattern::Solid, 0);
        gr.bar(487, top, 506, top + 17);
        gr.setTextStyle(Font::Default, 0, 2);
        text(489, top + 1, 14, ">");
        gr.setTextStyle(Font::Default, 0, 1);
      } else {
        gr.setFillStyle(FillPattern::Interleave, 7);
        gr.bar(487, top, 506, top + 17);
      }
    }
  }

  void panel(int left, int top, int right, int bottom, int frame) {
    Graphics& gr = host_.graphics;
    gr.setFillStyle(FillPattern::Empty, 0);
    gr.setColor(frame);
    gr.setLineStyle(LineStyle::Solid, ThickWidth);
    gr.bar3d(left, top, right, bottom, 0, false);
    gr.setLineStyle(LineStyle::Solid, NormWidth);
  }

  // The robots' minds, on a page of their own in the style of the
  // statistics page.
  void drawMind() {
    Graphics& gr = host_.graphics;
    const GameState& s = game_.state;
    const Timeline& t = *timeline_;
    gr.setActivePage(MindPage);
    gr.setViewPort(0, 0, Graphics::Width - 1, Graphics::Height - 1, true);
    gr.setFillStyle(FillPattern::Interleave, 7);
    gr.bar(0, 0, Graphics::Width - 1, Graphics::Height - 1);
    gr.setTextStyle(Font::SansSerif, 0, 2);
    gr.setTextJustify(HJustify::Centre, VJustify::Centre);
    text(321, 11, 6, "Kelvors Mind Screen");
    text(320, 10, 13, "Kelvors Mind Screen");
    panel(4, 24, 372, 334, 10);
    panel(378, 24, 635, 334, 10);
    gr.setTextStyle(Font::Default, 0, 1);
    gr.setTextJustify(HJustify::Left, VJustify::Top);

    // The chosen robot's program round the line it runs next.
    const auto slot = static_cast<std::size_t>(selected_);
    const Robot& robot = s.roster[slot];
    text(10, 30, 14, format("Kelvor #%d: %s", selected_ + 1, robot.inUse != 0 ? robot.name.c_str() : "None"));
    text(250, 30, robot.alive != 0 ? 10 : 12, robot.inUse == 0 ? "" : robot.alive != 0 ? "alive" : "defunct");
    const int shown = 28;
    const int last = lastRunLine(robot) < 1 ? 1 : lastRunLine(robot);
    int first = std::clamp(static_cast<int>(robot.line) - shown / 2, 1, std::max(1, ProgramLines - shown + 1));
    const std::vector<int> recent = recentLines(selected_, 6);
    for (int i = 0; i < shown; ++i) {
      const int line = first + i;
      if (line > ProgramLines) break;
      const int y = 44 + i * RowHeight;
      const bool next = line == robot.line && robot.alive != 0;
      if (next) {
        gr.setFillStyle(FillPattern::Solid, 4);
        gr.bar(8, y - 1, 368, y + 8);
      }
      int colour = line > last ? 8 : 7;
      if (std::find(recent.begin(), recent.end(), line) != recent.end()) colour = 11;
      if (next) colour = 15;
      text(10, y, colour,
           format("%3d%c%s", line, next ? '>' : ' ', robot.program[static_cast<std::size_t>(line)].c_str()));
    }

    // Every robot: its supplies and place, the last lines it ran.
    int y = 30;
    for (int r = 0; r < RosterSize; ++r) {
      const Robot& b = s.roster[static_cast<std::size_t>(r)];
      if (b.inUse == 0) continue;
      const int colour = r == selected_ ? 14 : 15;
      text(384, y, colour,
           format("%d %-8s E%-5d R%-3d C%-3d", r + 1, b.name.c_str(), b.energy, b.rocketSupply, b.creamSupply));
      text(384, y + RowHeight, b.alive != 0 ? 7 : 12,
           b.alive != 0
               ? format("  x%-2d y%-2d %-2s next %-3d stall %d", b.x, b.y, Compass[b.aim & 7], b.line, b.stallTurns)
               : format("  defunct, placing %d", b.placing));
      std::string ran = "  ran:";
      for (int line : recentLines(r, 5)) ran += format(" %d", line);
      text(384, y + 2 * RowHeight, 3, ran);
      y += 3 * RowHeight + 4;
    }

    // The chosen robot's variables and its last lines with their turns.
    y += 2;
    text(384, y, 9, "Variables:");
    y += RowHeight;
    std::string row = " ";
    for (int v = 0; v < VariableCount; ++v) {
      if (!used_[slot][static_cast<std::size_t>(v)]) continue;
      const std::string item =
          format("%c=%d ", v == 0 ? '@' : 'A' + v - 1, s.variables[slot][static_cast<std::size_t>(v)]);
      if (row.size() + item.size() > 31) {
        text(384, y, 15, row);
        y += RowHeight;
        row.assign(1, ' ');
      }
      row += item;
    }
    if (row.size() > 1) text(384, y, 15, row);
    y += RowHeight + 2;
    text(384, y, 9, "Last lines run (turn:line):");
    y += RowHeight;
    const std::vector<RecentRun> runs = t.recent(selected_);
    int count = 0;
    for (auto it = runs.rbegin(); it != runs.rend() && count < 6 && y < 322; ++it) {
      const LineRun& run = it->run;
      const std::string lineText =
          run.stalled ? std::string("(stalled)")
                      : robot.program[static_cast<std::size_t>(std::clamp(run.line, 0, ProgramLines))].substr(0, 22);
      text(384, y, count == 0 ? 15 : 7,
           format("%4u:%3d %s", static_cast<unsigned>(it->turn), run.line, lineText.substr(0, 18).c_str()));
      y += RowHeight;
      ++count;
    }

    gr.setFillStyle(FillPattern::Solid, 0);
    gr.bar(4, 337, 635, 348);
    text(8, 339, 14, "Spc run  <- -> line  Up Dn turn  PgUp PgDn 10  Home End  N P hit  1-5  Esc");
  }

  // The lines the robot in `slot` ran last, the latest last.
  std::vector<int> recentLines(int slot, int count) const {
    const Timeline& t = *timeline_;
    std::vector<int> lines;
    const std::vector<RecentRun> runs = t.recent(slot);
    const std::size_t from = runs.size() > static_cast<std::size_t>(count) ? runs.size() - count : 0;
    for (std::size_t i = from; i < runs.size(); ++i) lines.push_back(runs[i].run.line);
    return lines;
  }

  Platform& host_;
  match::HeadlessMachine quiet_;  // the battle's own sounds, waits and PRINT go nowhere
  Platform io_;
  Game game_;
  int battle_;
  std::unique_ptr<Timeline> timeline_;
  std::array<std::array<bool, VariableCount>, RosterSize> used_{};
  bool paused_ = true;
  bool mind_ = false;
  bool beside_ = false;  // the mind drawn on its page every time, the battle page kept in view
  int selected_ = 0;
  int pace_ = 100;
};

void runViewer(Platform& io, GameState& state, const LoadedReplay& loaded, int battle) {
  Viewer viewer(io, state, loaded, battle);
  viewer.run();
}

ReplayViewer::ReplayViewer(Platform& io, GameState& state, const LoadedReplay& loaded, int battle)
    : viewer_(std::make_unique<Viewer>(io, state, loaded, battle)) {}
ReplayViewer::~ReplayViewer() = default;
bool ReplayViewer::handleKey(std::uint8_t first, std::uint8_t second) { return viewer_->handleKey(first, second); }
bool ReplayViewer::advance() { return viewer_->advance(); }
void ReplayViewer::show() { viewer_->show(); }
void ReplayViewer::setMindBeside(bool beside) { viewer_->setMindBeside(beside); }
bool ReplayViewer::paused() const { return viewer_->paused(); }
int ReplayViewer::pace() const { return viewer_->pace(); }
int ReplayViewer::selected() const { return viewer_->selected(); }
Timeline& ReplayViewer::timeline() { return viewer_->timeline(); }

}  // namespace kelvors
