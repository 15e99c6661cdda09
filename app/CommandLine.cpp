#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/Roster.h"
#include "factory/NameRule.h"
#include "files/RobotFileIo.h"
#include "platform/Platform.h"
#include "platform/TextConsole.h"
#include "textui/KeyHelpers.h"

namespace kelvors {

namespace {

// Box-drawing "─" (code 196 of the PC character set), as the terminal shows it.
constexpr std::string_view HelpRuleChar = "\xE2\x94\x80";
constexpr int HelpRuleLength = 45;

// A number as the settings read it: an optional sign, digits, and for the
// speed a fraction. Anything else, the empty text included, is no number.
struct Number {
  bool negative = false;
  std::uint64_t whole = 0;  // stops growing far above any allowed value
  std::string fraction;     // the digits after the point
  std::string_view text;    // without the sign

  bool fractionIsZero() const { return fraction.find_first_not_of('0') == std::string::npos; }
  bool isZero() const { return whole == 0 && fractionIsZero(); }
};

std::optional<Number> readNumber(std::string_view text, bool fractionAllowed) {
  Number n;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    n.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  n.text = text;
  std::size_t i = 0;
  std::size_t digits = 0;
  constexpr std::uint64_t Ceiling = 1'000'000;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    n.whole = std::min<std::uint64_t>(n.whole * 10 + static_cast<std::uint64_t>(text[i] - '0'), Ceiling);
  }
  if (fractionAllowed && i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) n.fraction += text[i];
  }
  if (digits == 0 || i != text.size()) return std::nullopt;
  return n;
}

class CommandLineRun {
 public:
  CommandLineRun(Game& g, Session& session, Keyboard& terminal, FileSystem* samples)
      : g_(g), session_(session), terminal_(terminal), samples_(samples) {
    // The loader writes its report through a console of its own that goes
    // to standard output, with the line ends of this system.
    loaderConsole_.setOutputSink([this](std::string_view text) {
      std::string out;
      for (char c : text) {
        if (c != '\r') out += c;
      }
      say(out);
    });
  }

  void run(const Arguments& args) {
    if (args.empty()) return;
    const std::string& first = args[0];
    if (first == "/?") {
      say(commandLineHelp());
      end();
    }
    const char letter = optionLetter(first);
    if (letter == 0 || std::string_view("BLOSTV").find(letter) == std::string_view::npos) {
      say("Errored Parameter(s)!\n");
      end();
    }
    if (isSettingLetter(letter)) applySetting(letter, std::string_view(first).substr(2));
    // Only "/B" exactly, in any case: "/Bx" loads but starts no battle.
    if (upperCase(first) == "/B") g_.state.flags.battleRunning = true;

    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string& arg = args[i];
      // Argument i + 1 goes into slot ((i + 1) - 1) mod 5 + 1; settings count.
      const int slot = static_cast<int>(i % RosterSize);
      if (fileExists(g_, arg)) {
        loadInto(slot, arg, g_.io.files);
      } else if (samples_ != nullptr && existsIn(*samples_, arg)) {
        // Only where the game's folder has no robot of that name: one of
        // the folder's own is never shadowed by a sample.
        loadInto(slot, arg, *samples_);
      } else if (isSettingLetter(optionLetter(arg))) {
        applySetting(optionLetter(arg), std::string_view(arg).substr(2));
      } else {
        say(arg + " Not Found!\a\nAborting Kelvors.\n");
        end();
      }
    }
  }

 private:
  void say(std::string_view text) { g_.io.out.write(text); }
  [[noreturn]] void end() {
    session_.host.exitProgram(CommandLineExitCode);
    // Not reached: the host ends the process.
    std::abort();
  }

  // The option's letter in capitals, or 0 when the argument is no option.
  static char optionLetter(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '/') return 0;
    return upperCase(arg.substr(1, 1))[0];
  }
  static bool isSettingLetter(char letter) {
    return letter != 0 && std::string_view("OSTV").find(letter) != std::string_view::npos;
  }

  // The existence test of the command line, made in another folder.
  bool existsIn(FileSystem& files, const std::string& arg) {
    Platform io = withFiles(files);
    Game elsewhere{g_.state, io};
    return fileExists(elsewhere, arg);
  }
  Platform withFiles(FileSystem& files) {
    return Platform{loaderConsole_, g_.io.graphics, g_.io.video,   terminal_, g_.io.speaker,
                    g_.io.clock,    files,          g_.io.printer, g_.io.out};
  }

  void loadInto(int slot, const std::string& arg, FileSystem& files) {
    say("Loading " + arg + ".\n");
    clearSlot(g_.state, slot);
    Robot& robot = g_.state.roster[static_cast<std::size_t>(slot)];
    // The name as typed, cut to 8: "ROBO.KEL" passes the test above but is
    // then looked for as "ROBO.KEL.KEL" and fails. The terminal types UTF-8,
    // the game counts and keeps its own characters.
    const std::string name = robotNameFromUtf8(arg);
    robot.name = name.substr(0, std::min(name.size(), NameMax));
    Platform loaderIo = withFiles(files);
    Game loader{g_.state, loaderIo};
    loadRobotFile(loader, slot);
    if (robot.inUse == 0) {
      // "Arborting" is how the message always read.
      say("Load failure.  Arborting Kelvors.\n");
      end();
    }
    say("Done.\n\n");
  }

  void applySetting(char letter, std::string_view rawValue) {
    const std::string value = upperCase(rawValue);
    Settings& settings = g_.state.settings;
    switch (letter) {
      case 'S':
        applySpeed(value);
        break;
      case 'O': {
        const auto n = readNumber(value, false);
        const std::uint64_t barriers = n ? n->whole : 0;
        // Out of range is ignored without a word.
        if (n && n->negative && !n->isZero()) break;
        if (barriers > 255) break;
        settings.maxBarriers = static_cast<std::uint8_t>(barriers);
        // "maximun" is how the message always read.
        say("Setting maximun barriers to " + std::to_string(barriers) + ".\n");
        break;
      }
      case 'T':
        say("Setting trace.\n");
        settings.traceOn = value == "ON";
        break;
      case 'V':
        say("Setting sound.\n");
        settings.soundOn = value == "ON";
        break;
      default:
        break;
    }
  }

  void applySpeed(const std::string& value) {
    const Number n = readNumber(value, true).value_or(Number{});
    const bool tooHigh = n.whole > 100 || (n.whole == 100 && !n.fractionIsZero());
    if ((n.negative && !n.isZero()) || tooHigh) {
      // "/D" is how the message always read.
      say("Errored /D Syntax. Aborting Kelvors.\n");
      end();
    }
    // The tenths of a percent, the rest of the fraction cut off.
    const int tenths = static_cast<int>(n.whole) * 10 + (n.fraction.empty() ? 0 : n.fraction[0] - '0');
    double shown = 0.0;
    // Digits and a point only, read in the "C" locale the program keeps.
    if (!n.isZero()) shown = std::strtod(std::string(n.text).c_str(), nullptr);
    char text[32];
    std::snprintf(text, sizeof text, "%3.1f", shown);
    say(std::string("Setting speed to: ") + text + "%\n");
    g_.state.settings.turnDelay = static_cast<std::uint16_t>(1000 - tenths);
  }

  Game& g_;
  Session& session_;
  Keyboard& terminal_;
  FileSystem* samples_;
  TextConsole loaderConsole_;
};

}  // namespace

std::string commandLineHelp() {
  std::string rule;
  for (int i = 0; i < HelpRuleLength; ++i) rule += HelpRuleChar;
  // The line-feed characters inside the text leave empty lines, as they
  // always did; "maxinum" is how the text always read.
  return "\n                  Kelvors\n" + rule +
         "\n\n"
         "Command Line Parameters:\n\n"
         "/? - this help text\n"
         "/L - just load the kelvors\n"
         "/B - load & battle\n"
         "Syntax Ex:  Kelvors /L Kelvor Kelvor2 Kelvor3\n"
         "/S - set speed percentage (0.0 to 100.0)\n"
         "/O - set maxinum barriers {obstacles} (1 to 255)\n"
         "/T - set trace\n"
         "/V - set sound {volume} on/off\n"
         "Syntax Ex:  Kelvors /S90 /O1 /TOff /VOn\n";
}

void applyCommandLine(Game& g, Session& session, const Arguments& args, Keyboard& terminal, FileSystem* samples) {
  CommandLineRun(g, session, terminal, samples).run(args);
}

}  // namespace kelvors
