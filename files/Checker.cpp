/*
 * Goes through a robot's parts and program as the game would read them and reports what the game
 * would cut, ignore, or take for something else. Each program line that runs is cut into tokens,
 * kept in a LineInfo, and its operands are held against the shape listed for its command. The
 * block and RETURN checks follow the program's flow from those stored records, so they have to
 * come after the line checks. The findings gather in one shared list, which is sorted by line and
 * column before it is handed back.
 */
#include "files/Checker.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "core/Arena.h"
#include "core/Parts.h"
#include "language/Commands.h"
#include "language/Operands.h"
#include "language/Tokenizer.h"

namespace kelvors {

namespace {

// Positions in the array that attributes() gives. The parts that cost credits lie between
// CreditsIndex and WinningsIndex, at 1 to 7, and checkParts relies on that when it adds them up.
constexpr int CreditsIndex = 0;
constexpr int MaxEnergyIndex = 4;
constexpr int WinningsIndex = 8;

// One token of a line as the tokenizer cuts it, kept whole: the game keeps
// its first 20 characters, the checker also wants to say what was lost.
struct Token {
  std::size_t begin = 0;
  std::string whole;  // in capitals

  // Comparisons with commands, keywords and variables use this cut form, because that is what the
  // game sees, while messages mostly quote `whole`. The view points into `whole`, so it must not
  // outlive the token.
  std::string_view kept() const { return std::string_view(whole).substr(0, TokenMax); }
  int column() const { return static_cast<int>(begin) + 1; }
};

// Keeps every token of a line whole, with its place.
struct TokenCollector {
  std::vector<Token>& tokens;
  std::string_view line;

  // Takes the characters of a word one by one and drops them: endWord copies the word from the
  // line by its begin and end, which is how the part past 20 characters is kept.
  auto word(std::size_t) {
    return [](char) {};
  }
  void endWord(std::size_t, std::size_t begin, std::size_t end) { symbol(0, begin, end); }
  void symbol(std::size_t, std::size_t begin, std::size_t end) {
    Token token;
    token.begin = begin;
    for (std::size_t i = begin; i < end; ++i) token.whole.push_back(capitalLetter(line[i]));
    tokens.push_back(std::move(token));
  }
};

// What checkLine learns about one program line, for checkBlocks and checkReturns to read later.
// `command` stays null for a blank line, an assignment or an unknown command, and successors()
// then lets the next line follow.
struct LineInfo {
  std::vector<Token> tokens;
  const CommandEntry* command = nullptr;
  // GOTO and GOSUB: the number jumped to when it is written as one; a jump
  // to a variable or a sensor can go anywhere.
  std::optional<int> target;
  bool anyTarget = false;

  // Empty for a line without tokens, so a caller that has matched a word here may use tokens[0]
  // without a further test.
  std::string_view first() const { return tokens.empty() ? std::string_view() : tokens[0].kept(); }
  bool is(Command c) const { return command != nullptr && command->command == c; }
};

// Built by appending: GCC 12 mistakes the "+" chain for an overlapping copy
// in Release builds.
std::string quote(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted.append(text);
  quoted += '"';
  return quoted;
}

// Only spaces count as blank, so a tab is text. An empty string is blank too.
bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Counts from 1: text after two spaces starts in column 3. A blank line gives 1.
int firstTextColumn(std::string_view text) {
  const std::size_t pos = text.find_first_not_of(' ');
  return pos == std::string_view::npos ? 1 : static_cast<int>(pos) + 1;
}

bool isRelation(std::string_view token) { return token == "<>" || token == "=" || token == "<" || token == ">"; }

// Leaves out "<>", which is a complete relation. Two of these single characters in a row are what
// checkOperands reports as a broken pair such as ">=".
bool isRelationCharacter(std::string_view token) { return token == "=" || token == "<" || token == ">"; }

// Takes one leading minus and digits, of whatever length; a lone "-" is no number. checkValue asks
// this after numberLiteral has refused the token, to tell a number that is too large from an
// unknown word.
bool looksLikeNumber(std::string_view token) {
  if (!token.empty() && token[0] == '-') token.remove_prefix(1);
  return !token.empty() && token.find_first_not_of("0123456789") == std::string_view::npos;
}

// The search starts at the second character, so the sign of "-X" is not taken for arithmetic,
// while "A+1" gets the hint.
std::string arithmeticHint(std::string_view token) {
  if (token.size() > 1 && token.find_first_of("+-*/", 1) != std::string_view::npos) {
    return " (operands hold no arithmetic; use ADD or SUBTRACT)";
  }
  return {};
}

std::string operandCount(std::size_t n) {
  if (n == 0) return "no operands";
  return n == 1 ? "1 operand" : std::to_string(n) + " operands";
}

std::string_view operandNoun(Operand kind) {
  switch (kind) {
    case Operand::Line:
      return "a line number";
    case Operand::Direction:
      return "a direction (0 to 7)";
    case Operand::Column:
      return "a column (0 to 15)";
    case Operand::Row:
      return "a row (0 to 13)";
    case Operand::Variable:
      return "a variable (@ or A to Z)";
    case Operand::Relation:
      return "a relation (<>, =, < or >)";
    case Operand::Name:
      return "a robot name";
    case Operand::Value:
    case Operand::None:
      break;
  }
  return "a value";
}

class Checker {
 public:
  // The members are initialised in the order they are declared, and held_ needs written_. A file
  // of 120 lines with max memory 30 gives written_ 120, held_ 100 and last_ 30; max memory 0 gives
  // last_ 1. The two extra entries in info_ let lines be indexed from 1 without an offset.
  explicit Checker(const RobotFileData& robot)
      : robot_(robot),
        written_(static_cast<int>(robot.program.size())),
        held_(std::min(written_, ProgramLines)),
        last_(std::clamp(static_cast<int>(robot.maxMemory), 1, ProgramLines)),
        info_(static_cast<std::size_t>(ProgramLines) + 2) {}

  // checkLine fills info_, which checkBlocks and checkReturns read, so the loop stands before
  // them. Lines beyond last_ are not tokenized, as checkMemory already reports them as never
  // running.
  std::vector<Finding> run() {
    checkParts();
    checkWrittenLines();
    checkMemory();
    const int running = std::min(held_, last_);
    for (int j = 1; j <= running; ++j) checkLine(j);
    checkBlocks();
    checkReturns();
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    // The list is moved out and the token lists stay filled, so a Checker serves for one run.
    return std::move(findings_);
  }

 private:
  // What the game holds of program line j (1..100): its first 40 characters.
  std::string_view text(int j) const {
    // A line the file does not have reads as empty, which matters when max memory is larger than
    // the program. The view points into the robot's own text.
    if (j < 1 || j > held_) return {};
    return std::string_view(robot_.program[static_cast<std::size_t>(j - 1)]).substr(0, LineMax);
  }
  LineInfo& info(int j) { return info_[static_cast<std::size_t>(j)]; }
  int next(int j) const { return j < last_ ? j + 1 : 1; }

  // `attribute` is the position of a part in attributes(), and -1 marks a finding about the
  // program text.
  void add(Severity severity, int line, int column, std::string message, int attribute = -1) {
    findings_.push_back(Finding{severity, line, column, attribute, std::move(message)});
  }
  void error(int line, int column, std::string message) { add(Severity::Error, line, column, std::move(message)); }
  void warning(int line, int column, std::string message) { add(Severity::Warning, line, column, std::move(message)); }
  void partsError(int attribute, std::string message) { add(Severity::Error, 0, 1, std::move(message), attribute); }

  // A robot gets its starting credits when it is made; every point of a
  // part costs one, selling gives it back, and every battle won brings one
  // more credit and one more win. So what its parts cost plus the credits it
  // has left can never be more than the start plus its winnings, and no part
  // leaves the range the factory sells.
  void checkParts() {
    const auto values = robot_.attributes();
    long spent = 0;
    for (int a = 1; a < WinningsIndex; ++a) {
      const int v = values[static_cast<std::size_t>(a)];
      spent += v;
      if (v < PartMin || v > PartMax) {
        partsError(a, std::string(PartsOf<RobotFileData>[static_cast<std::size_t>(a)].key) + " is " +
                          std::to_string(v) + "; parts are bought from " + std::to_string(PartMin) + " to " +
                          std::to_string(PartMax));
      }
    }
    const int credits = values[CreditsIndex];
    const int winnings = values[WinningsIndex];
    if (credits < 0) partsError(CreditsIndex, "credits are " + std::to_string(credits) + "; they never go below 0");
    // Winnings below 0 count as 0, so they do not shrink the budget. With winnings 3 the robot may
    // account for StartingCredits + 3 in parts and credits left; one more is reported.
    const long budget = StartingCredits + std::max(winnings, 0);
    if (spent + credits > budget) {
      partsError(CreditsIndex, "the parts cost " + std::to_string(spent) + " credits and " + std::to_string(credits) +
                                   " are left, " + std::to_string(spent + credits) + " in all; a robot has " +
                                   std::to_string(StartingCredits) +
                                   " to spend, plus 1 for each battle won (winnings " + std::to_string(winnings) + ")");
    }
    if (robot_.maxEnergy == 0) {
      partsError(MaxEnergyIndex, "max energy is 0; the robot is destroyed before its first turn");
    }
  }

  // What the game never reads: characters past the fortieth, lines past
  // the hundredth.
  void checkWrittenLines() {
    for (int j = 1; j <= written_; ++j) {
      const std::string_view line = robot_.program[static_cast<std::size_t>(j - 1)];
      if (j > ProgramLines) {
        // Blank lines after the hundredth lose nothing, so they are skipped. The first one with
        // text is reported and ends the check, as its message covers the lines after it.
        if (isBlank(line)) continue;
        error(j, firstTextColumn(line),
              "the game reads 100 program lines; this line and the ones after it are dropped");
        return;
      }
      // Spaces past column 40 may be cut without a finding; text there is reported at column 41,
      // the first one lost.
      if (line.size() > LineMax && !isBlank(line.substr(LineMax))) {
        error(j, static_cast<int>(LineMax) + 1,
              "the line is " + std::to_string(line.size()) + " characters long; the game keeps the first 40");
      }
    }
  }

  void checkMemory() {
    int first = 0;
    int lastText = 0;
    for (int j = last_ + 1; j <= held_; ++j) {
      if (isBlank(text(j))) continue;
      if (first == 0) first = j;
      lastText = j;
    }
    if (first == 0) return;
    const std::string lines = first == lastText
                                  ? "line " + std::to_string(first) + " never runs"
                                  : "lines " + std::to_string(first) + " to " + std::to_string(lastText) + " never run";
    const std::string runs = last_ == 1 ? "line 1 only" : "lines 1 to " + std::to_string(last_);
    error(first, firstTextColumn(text(first)),
          lines + ": with max memory " + std::to_string(robot_.maxMemory) + " the robot runs " + runs);
  }

  void checkLine(int j) {
    LineInfo& line = info(j);
    const std::string_view source = text(j);
    // The collector writes through a reference straight into this line's record. The record must
    // start with an empty token list, or the tokens of an earlier walk would stay in front.
    walkTokens(source, TokenCollector{line.tokens, source});
    const std::vector<Token>& t = line.tokens;
    for (const Token& token : t) {
      if (token.whole.size() > TokenMax) {
        // The column is that of the first character lost: a token starting in column 5 keeps
        // columns 5 to 24, and the warning stands at 25.
        warning(j, token.column() + static_cast<int>(TokenMax),
                "the token " + quote(token.whole) + " is cut to its first 20 characters, " + quote(token.kept()));
      }
    }
    if (t.empty()) return;

    // The assignment is recognised before any command: "ADD = 5" sets A.
    if (t.size() >= 2 && t[1].kept() == "=") {
      checkVariable(j, t[0]);
      if (t.size() < 3) {
        // Something missing is reported just past the end of the text: for "A =", three characters
        // long, that is column 4.
        error(j, static_cast<int>(source.size()) + 1, quote(t[0].whole + " =") + " needs a value");
      } else {
        checkValue(j, "=", Operand::Value, t[2]);
        if (t.size() > 3) error(j, t[3].column(), "an assignment sets one value; " + quote(t[3].whole) + " is ignored");
      }
      return;
    }
    line.command = findCommand(t[0].kept());
    if (line.command == nullptr) {
      std::string hint;
      const char c = t[0].whole[0];
      // The hint guesses at the habit behind the unknown word: "10 GOTO 5" starts with a number,
      // as in languages with numbered lines. The next branch takes REM, or a first character that
      // begins neither a word nor a number, as an attempt at a comment.
      if (numberLiteral(t[0].kept())) {
        hint = " (lines are numbered by their place; write no numbers in front)";
      } else if (!(c == '-' || c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) ||
                 t[0].whole == "REM") {
        hint = " (the robot language has no comments)";
      }
      error(j, t[0].column(), "unknown command " + quote(t[0].whole) + hint);
      return;
    }
    const CommandEntry& command = *line.command;
    if (command.command == Command::Goto || command.command == Command::Gosub) {
      if (t.size() < 2) {
        // 0 lies outside 1 to 100, so successors() treats a jump without a number like one that is
        // ignored and goes on to the next line.
        line.target = 0;
      } else if (const auto n = numberLiteral(t[1].kept())) {
        line.target = wrap16(*n);
      } else {
        line.anyTarget = true;
      }
    }
    checkOperands(j, command.word, command.operands, source);
    if (command.command == Command::Fire && robot_.maxRockets <= 0) {
      error(j, t[0].column(),
            "FIRE does nothing: the robot has no rockets (max rockets " + std::to_string(robot_.maxRockets) + ")");
    }
    if (command.command == Command::Spill && robot_.maxCream <= 0) {
      error(j, t[0].column(),
            "SPILL does nothing: the robot has no shaving cream (max cream " + std::to_string(robot_.maxCream) + ")");
    }
  }

  // Tokens 2 to 4 against what the command reads; `word` names the command
  // in messages.
  void checkOperands(int j, std::string_view word, const std::array<Operand, 3>& shape, std::string_view source) {
    const std::vector<Token>& t = info(j).tokens;
    // Counts the operands up to the first None, so the entries of a shape have to be filled from
    // the front.
    std::size_t wanted = 0;
    while (wanted < shape.size() && shape[wanted] != Operand::None) ++wanted;

    // "IF A >= 5" is "IF A > =": token 4 is "=", which reads as 0.
    if (wanted >= 2 && shape[1] == Operand::Relation && t.size() >= 4 && isRelationCharacter(t[2].kept()) &&
        isRelationCharacter(t[3].kept())) {
      // The pair is cut from the line and not put together from the tokens, so ">=" and "> =" are
      // each quoted as written. Returning here keeps the "5" of "IF A >= 5" from being reported as
      // an extra operand as well.
      const std::size_t end = t[3].begin + t[3].whole.size();
      const std::string_view pair = source.substr(t[2].begin, end - t[2].begin);
      error(j, t[2].column(),
            quote(pair) + " is not a relation: the game reads " +
                quote(std::string(word) + " " + t[1].whole + " " + t[2].whole + " " + t[3].whole) + " and compares " +
                t[1].whole + " " + t[2].whole + " 0");
      return;
    }
    // Operand k is token k + 1, since token 0 is the command. For "IF A" the loop passes k = 0 and
    // stops at k = 1, where the message asks for a relation after "A". One missing operand ends
    // the check, so those behind it are not reported too.
    for (std::size_t k = 0; k < wanted; ++k) {
      if (t.size() <= k + 1) {
        std::string message = std::string(word) + " needs " + std::string(operandNoun(shape[k]));
        if (k > 0) message += " after " + quote(t[k].whole);
        if (shape[k] == Operand::Relation) message += "; without one the condition is always true";
        error(j, static_cast<int>(source.size()) + 1, message);
        return;
      }
      // Past a wrong relation the rest of the condition means nothing.
      if (!checkOperand(j, word, shape[k], t[k + 1])) return;
    }
    if (t.size() > wanted + 1) {
      // Only the first token too many is named, however many follow it.
      const Token& extra = t[wanted + 1];
      error(j, extra.column(),
            std::string(word) + " takes " + operandCount(wanted) + "; " + quote(extra.whole) + " is ignored");
    }
  }

  // False when the operand leaves the rest of the line meaningless.
  bool checkOperand(int j, std::string_view word, Operand kind, const Token& token) {
    const std::string_view kept = token.kept();
    switch (kind) {
      case Operand::Relation:
        if (isRelation(kept)) return true;
        error(j, token.column(),
              quote(token.whole) + " is not a relation (<>, =, < or >); without one the condition is always true");
        return false;
      case Operand::Name:
        // Measured on the cut token, which is enough: the 20 characters kept are still more than
        // the 8 of a name.
        if (kept.size() > NameMax) {
          error(j, token.column(),
                quote(token.whole) + " is longer than a robot name (8 characters); " + std::string(word) +
                    " reaches no robot");
        }
        return true;
      case Operand::Variable:
        checkVariable(j, token);
        return true;
      default:
        checkValue(j, word, kind, token);
        return true;
    }
  }

  void checkVariable(int j, const Token& token) {
    const std::string_view kept = token.kept();
    // A longer word can still give an index, because the game goes by its first character: "ADD"
    // is read as A. That gets its own message, apart from a token that names no variable at all.
    if (!variableIndex(kept)) {
      error(j, token.column(), quote(token.whole) + " names no variable (@ or A to Z); the line does nothing");
    } else if (kept.size() > 1) {
      error(j, token.column(),
            quote(token.whole) + " is not a variable: variables are @ and A to Z, and the game uses " +
                std::string(1, kept[0]));
    }
  }

  void checkValue(int j, std::string_view word, Operand kind, const Token& token) {
    const std::string_view kept = token.kept();
    const int column = token.column();
    // The order of the tests matters. A keyword has to be recognised before variableIndex is
    // asked, or it would be reported as a variable named by its first letter. Digits that reach
    // looksLikeNumber are those numberLiteral could not take.
    if (const std::optional<std::int32_t> number = numberLiteral(kept)) {
      const int value = wrap16(*number);
      if (*number != value) {
        warning(j, column,
                "the number " + std::string(kept) + " is outside -32768 to 32767; the game reads it as " +
                    std::to_string(value));
      }
      // The range is tested on the wrapped value, because that is the one the game works with.
      checkRange(j, word, kind, value, column);
      return;
    }
    if (isKeyword(kept)) return;
    if (variableIndex(kept)) {
      if (kept.size() > 1) {
        error(j, column,
              "unknown operand " + quote(token.whole) + "; the game reads it as variable " + std::string(1, kept[0]) +
                  arithmeticHint(token.whole));
      }
      return;
    }
    if (looksLikeNumber(kept)) {
      error(j, column, "the number " + std::string(kept) + " is too large; the game reads 0");
      return;
    }
    error(j, column, "unknown operand " + quote(token.whole) + "; the game reads 0" + arithmeticHint(token.whole));
  }

  void checkRange(int j, std::string_view word, Operand kind, int value, int column) {
    const std::string jump = std::string(word) + " " + std::to_string(value);
    switch (kind) {
      case Operand::Line:
        if (value < 1 || value > ProgramLines) {
          error(j, column, jump + " is ignored: lines are numbered 1 to 100");
        } else if (value > last_) {
          error(j, column,
                jump + " leads to line 1: with max memory " + std::to_string(robot_.maxMemory) +
                    " the robot's last line is " + std::to_string(last_));
        }
        return;
      case Operand::Direction:
        if (value < 0 || value > 7) error(j, column, jump + " is ignored: directions are 0 to 7");
        return;
      case Operand::Column:
        if (value < 0 || value >= ArenaWidth) {
          error(j, column,
                "column " + std::to_string(value) + " is outside the arena (0 to " + std::to_string(ArenaWidth - 1) +
                    "); SCAN does nothing");
        }
        return;
      case Operand::Row:
        if (value < 0 || value >= ArenaHeight) {
          error(j, column,
                "row " + std::to_string(value) + " is outside the arena (0 to " + std::to_string(ArenaHeight - 1) +
                    "); SCAN does nothing");
        }
        return;
      default:
        return;
    }
  }

  // IF and ENDIF, REPEAT and UNTIL, matched as the game matches them when it
  // runs: by token 1 only, counting nested blocks, within the lines that run.
  void checkBlocks() {
    const int running = std::min(held_, last_);
    // Each IF marks the ENDIF it finds and each UNTIL its REPEAT; the second loop then reports the
    // closers and openers left unmarked. This needs two passes because an UNTIL marks a REPEAT on
    // an earlier line.
    std::vector<bool> endifMatched(static_cast<std::size_t>(last_) + 2, false);
    std::vector<bool> repeatMatched(static_cast<std::size_t>(last_) + 2, false);
    for (int i = 1; i <= running; ++i) {
      const std::string_view first = info(i).first();
      if (first == "IF") {
        if (const int k = matchingEndif(i); k != 0) {
          endifMatched[static_cast<std::size_t>(k)] = true;
        } else {
          error(i, info(i).tokens[0].column(),
                "IF without ENDIF in lines 1 to " + std::to_string(last_) +
                    ", the lines that run; when the condition is false the program starts again at line 1");
        }
      } else if (first == "UNTIL") {
        if (const int k = matchingRepeat(i); k != 0) {
          repeatMatched[static_cast<std::size_t>(k)] = true;
        } else {
          error(i, info(i).tokens[0].column(),
                "UNTIL without REPEAT; when the condition is false the program starts again at line 1");
        }
      }
    }
    for (int i = 1; i <= running; ++i) {
      const std::string_view first = info(i).first();
      if (first == "ENDIF" && !endifMatched[static_cast<std::size_t>(i)]) {
        error(i, info(i).tokens[0].column(), "ENDIF without IF");
      } else if (first == "REPEAT" && !repeatMatched[static_cast<std::size_t>(i)]) {
        warning(i, info(i).tokens[0].column(), "REPEAT without UNTIL; it does nothing");
      }
    }
  }

  // The line of the ENDIF that closes the IF on line i, or 0.
  int matchingEndif(int i) {
    int depth = 1;
    for (int k = i + 1; k <= last_; ++k) {
      const std::string_view first = info(k).first();
      if (first == "IF") ++depth;
      if (first == "ENDIF") --depth;
      if (depth == 0) return k;
    }
    return 0;
  }

  // The line of the REPEAT the UNTIL on line i goes back to, or 0.
  int matchingRepeat(int i) {
    // The same count run backwards: an UNTIL met on the way up opens an inner loop, and its REPEAT
    // closes it.
    int depth = 1;
    for (int k = i - 1; k >= 1; --k) {
      const std::string_view first = info(k).first();
      if (first == "UNTIL") ++depth;
      if (first == "REPEAT") --depth;
      if (depth == 0) return k;
    }
    return 0;
  }

  // Where the robot may go after line i; `any` when it may go to any line.
  std::vector<int> successors(int i, bool& any) {
    any = false;
    LineInfo& line = info(i);
    // The next line is the starting point, and the cases below either add to it or replace it.
    std::vector<int> out{next(i)};
    if (line.command == nullptr) return out;
    auto jumpTo = [&](int target) { return target <= last_ ? target : 1; };
    switch (line.command->command) {
      case Command::Done:
        return {1};
      case Command::Goto:
      case Command::Gosub:
        if (line.anyTarget) {
          any = true;
        } else if (line.target && *line.target >= 1 && *line.target <= ProgramLines) {
          return {jumpTo(*line.target)};
        }
        return out;
      case Command::Return:
        // No call stack is followed here, so a RETURN may lead behind whichever line can push,
        // besides the next line for when nothing was pushed.
        for (int g = 1; g <= std::min(held_, last_); ++g) {
          if (pushes(g)) out.push_back(next(g));
        }
        return out;
      case Command::If: {
        const int k = matchingEndif(i);
        out.push_back(k != 0 ? next(k) : 1);
        return out;
      }
      case Command::Until: {
        const int k = matchingRepeat(i);
        out.push_back(k != 0 ? next(k) : 1);
        return out;
      }
      default:
        return out;
    }
  }

  bool pushes(int g) {
    const LineInfo& line = info(g);
    return line.is(Command::Gosub) && (line.anyTarget || (line.target && *line.target >= 1 && *line.target <= 100));
  }

  // The lines reachable from `starts` (each included), following every way
  // the program may go.
  std::vector<bool> reachable(const std::vector<int>& starts) {
    std::vector<bool> seen(static_cast<std::size_t>(last_) + 1, false);
    std::vector<int> todo;
    auto visit = [&](int k) {
      // A line is marked as it is queued, so it is expanded once and loops in the program cannot
      // keep the search going.
      if (k >= 1 && k <= last_ && !seen[static_cast<std::size_t>(k)]) {
        seen[static_cast<std::size_t>(k)] = true;
        todo.push_back(k);
      }
    };
    for (int s : starts) visit(s);
    while (!todo.empty()) {
      const int i = todo.back();
      todo.pop_back();
      bool any = false;
      for (int k : successors(i, any)) visit(k);
      if (any) {
        for (int k = 1; k <= last_; ++k) visit(k);
      }
    }
    return seen;
  }

  // A RETURN with nothing to return to lets the next line follow. One that
  // the robot can reach only along paths without a GOSUB always does.
  void checkReturns() {
    const int running = std::min(held_, last_);
    bool anyReturn = false;
    for (int i = 1; i <= running; ++i) anyReturn = anyReturn || info(i).is(Command::Return);
    if (!anyReturn) return;

    const std::vector<bool> fromStart = reachable({1});
    std::vector<int> afterCalls;
    for (int g = 1; g <= running; ++g) {
      if (!fromStart[static_cast<std::size_t>(g)] || !pushes(g)) continue;
      bool any = false;
      for (int k : successors(g, any)) afterCalls.push_back(k);
      if (any) {
        for (int k = 1; k <= last_; ++k) afterCalls.push_back(k);
      }
    }
    const std::vector<bool> afterGosub = reachable(afterCalls);
    for (int i = 1; i <= running; ++i) {
      if (info(i).is(Command::Return) && fromStart[static_cast<std::size_t>(i)] &&
          !afterGosub[static_cast<std::size_t>(i)]) {
        error(i, info(i).tokens[0].column(),
              "RETURN can never follow a GOSUB; with nothing to return to, the next line follows");
      }
    }
  }

  // A reference, not a copy: the robot has to outlive the Checker, as it does in checkRobot, where
  // the Checker lasts for one expression.
  const RobotFileData& robot_;
  const int written_;  // program lines as written
  const int held_;     // program lines the game holds, at most 100
  const int last_;     // the last line that runs
  // Sized once in the constructor and not resized after, so the references that info() hands out
  // stay valid while a check runs.
  std::vector<LineInfo> info_;
  std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> checkRobot(const RobotFileData& robot) { return Checker(robot).run(); }

}  // namespace kelvors
