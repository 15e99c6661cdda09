#include "platform/KeyScript.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/Fonts.h"
#include "platform/Keyboard.h"
#include "platform/TextLines.h"
#include "platform/TextQuote.h"

namespace kelvors {

namespace {

// Scan codes of the letter keys on the PC keyboard, A to Z; an Alt-letter
// arrives as 0 and the scan code of its letter.
constexpr std::array<std::uint8_t, 26> letterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// `extended` decides how `code` is read: 72 is the Up key as a scan code but the letter H as a
// plain one.
struct NamedKey {
  std::string_view name;
  bool extended;
  std::uint8_t code;
};

constexpr std::array<NamedKey, 16> namedKeys = {{
    {"Enter", false, key::Enter},
    {"Esc", false, key::Esc},
    {"Tab", false, key::Tab},
    {"BackTab", true, scan::BackTab},
    {"Backspace", false, key::Backspace},
    {"Space", false, ' '},
    {"Up", true, scan::Up},
    {"Down", true, scan::Down},
    {"Left", true, scan::Left},
    {"Right", true, scan::Right},
    {"Home", true, scan::Home},
    {"End", true, scan::End},
    {"PgUp", true, scan::PgUp},
    {"PgDn", true, scan::PgDn},
    {"Ins", true, scan::Ins},
    {"Del", true, scan::Del},
}};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

ScriptItem keyItem(bool extended, std::uint8_t code) {
  ScriptItem item;
  item.kind = ScriptItem::Kind::Key;
  item.extended = extended;
  item.code = code;
  return item;
}

// The key of one typed character: printable ASCII or a character that code
// page 437 has; 0 when there is none.
std::uint8_t typedCode(char32_t c) {
  // Control codes and 127 yield 0, the value callers take as no key, so a tab inside a text line
  // is a fault.
  if (c < 0x80) return (c >= ' ' && c < 127) ? static_cast<std::uint8_t>(c) : 0;
  return unicodeToCp437(c);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string lineError(int line, std::string_view what, std::string_view text) {
  return "key script line " + std::to_string(line) + ": " + std::string(what) + ": " + quoteStart(text);
}

}  // namespace

// The lead byte's high bits tell how many continuation bytes follow, and each of those adds six
// bits. For C3 A9 the lead leaves 3, and 3 * 64 + 41 gives code point 233.
std::optional<std::u32string> decodeUtf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      c = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // The bytes left, lead included, must outnumber the continuation bytes, or the loop would read
    // past the end: with two left, a lead that wants two more is refused.
    if (text.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cont & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cont & 0x3F);
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Single characters are tried first, so "a" and "A" stay different keys and a lone "F" is the
// letter, while the longer names ignore case.
std::optional<ScriptItem> keyFromName(std::string_view name) {
  if (const auto chars = decodeUtf8(name); chars && chars->size() == 1 && (*chars)[0] != ' ') {
    if (const std::uint8_t code = typedCode((*chars)[0]); code != 0) return keyItem(false, code);
  }
  for (const NamedKey& k : namedKeys) {
    if (sameNoCase(name, k.name)) return keyItem(k.extended, k.code);
  }
  if ((name.size() == 2 || name.size() == 3) && upper(name[0]) == 'F') {
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    // The number has to use up the rest of the name, so "F1x" fails, as do "F0" and "F11". F10
    // gives 59 + 10 - 1 = 68.
    if (ec == std::errc{} && end == name.data() + name.size() && n >= 1 && n <= 10) {
      return keyItem(true, static_cast<std::uint8_t>(scan::F1 + n - 1));
    }
  }
  if (name.size() == 5 && sameNoCase(name.substr(0, 4), "Alt-")) {
    const char letter = upper(name[4]);
    if (letter >= 'A' && letter <= 'Z') return keyItem(true, letterScan[static_cast<std::size_t>(letter - 'A')]);
  }
  return std::nullopt;
}

namespace {

// Each reader below adds the items of one script line and, on a bad line,
// gives what is wrong with it instead.
using Fault = std::optional<std::string_view>;

Fault readText(std::string_view raw, std::vector<ScriptItem>& items) {
  // Everything after the one blank counts, blanks included.
  const std::optional<std::u32string> chars = decodeUtf8(raw.substr(5));
  if (!chars) return "not UTF-8";
  for (char32_t c : *chars) {
    const std::uint8_t code = typedCode(c);
    if (code == 0) return "a character that cannot be typed";
    items.push_back(keyItem(false, code));
  }
  return std::nullopt;
}

Fault readWait(std::string_view arg, std::vector<ScriptItem>& items) {
  std::uint32_t ms = 0;
  const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), ms);
  // A minus sign, a trailing unit as in "50ms" or a value beyond 32 bits ends up here.
  if (ec != std::errc{} || end != arg.data() + arg.size()) return "wait needs a number of milliseconds";
  ScriptItem item;
  item.kind = ScriptItem::Kind::Wait;
  item.ms = ms;
  items.push_back(item);
  return std::nullopt;
}

Fault readSnap(std::string_view arg, std::vector<ScriptItem>& items) {
  // The name becomes a file name in the dump folder and must stay there.
  if (!isPlainFileName(arg) || arg.find(' ') != std::string_view::npos) {
    return "a snapshot name must be a plain file name";
  }
  ScriptItem item;
  item.kind = ScriptItem::Kind::Snap;
  item.name = std::string(arg);
  items.push_back(item);
  return std::nullopt;
}

Fault readKey(std::string_view line, std::vector<ScriptItem>& items) {
  std::optional<ScriptItem> key = keyFromName(line);
  if (!key) return "unknown key";
  items.push_back(*key);
  return std::nullopt;
}

// One line, without its line break; blank lines and comments add nothing.
Fault readLine(std::string_view raw, std::vector<ScriptItem>& items) {
  const std::string_view line = trim(raw);
  if (line.empty() || line.front() == '#') return std::nullopt;
  // Tests the untrimmed line, since blanks at its end are to be typed too. The word therefore has
  // to start in the first column.
  if (raw.substr(0, 5) == "text ") return readText(raw, items);
  const std::size_t blank = line.find(' ');
  if (blank != std::string_view::npos) {
    const std::string_view word = line.substr(0, blank);
    const std::string_view arg = trim(line.substr(blank + 1));
    if (word == "wait") return readWait(arg, items);
    if (word == "snap") return readSnap(arg, items);
  }
  return readKey(line, items);
}

}  // namespace

std::optional<std::vector<ScriptItem>> parseKeyScript(std::string_view text, std::string& error) {
  std::vector<ScriptItem> items;
  int lineNo = 0;
  while (!text.empty()) {
    const std::string_view raw = takeLine(text);
    ++lineNo;
    const std::size_t first = items.size();
    if (const Fault fault = readLine(raw, items)) {
      error = lineError(lineNo, *fault, raw);
      return std::nullopt;
    }
    for (std::size_t i = first; i < items.size(); ++i) items[i].line = lineNo;
  }
  return items;
}

// One call may pass several snaps and finished waits but puts in at most one key. Leaving after a
// key holds back a following snap until the next call.
void KeyScript::feed(std::uint64_t nowMs, KeyBuffer& buffer, const SnapWriter& snap) {
  while (next_ < items_.size()) {
    const ScriptItem& item = items_[next_];
    switch (item.kind) {
      case ScriptItem::Kind::Snap:
        // An empty writer would throw when called; without one the snap still counts as taken.
        if (snap) snap(item.name);
        break;
      case ScriptItem::Kind::Wait:
        // Counted from when the previous item was taken, not from when it was due: a wait of 100
        // begun at 1000 but first looked at again at 1130 passes then, and a following wait of 50
        // ends at 1180.
        if (nowMs < lastTakenMs_ + item.ms) return;
        break;
      case ScriptItem::Kind::Key:
        // An empty buffer has room even for the two codes of an extended key, so the push results
        // are not looked at.
        if (!buffer.empty()) return;
        if (item.extended) {
          buffer.pushExtended(item.code);
        } else {
          buffer.pushChar(item.code);
        }
        lastTakenMs_ = nowMs;
        ++next_;
        return;
    }
    lastTakenMs_ = nowMs;
    ++next_;
  }
}

// Nothing means that no wait is next; 0 means the wait is over but feed has not passed it yet. The
// comparison comes before the subtraction because unsigned times would wrap around.
std::optional<std::uint64_t> KeyScript::msUntilWaitEnds(std::uint64_t nowMs) const {
  if (next_ >= items_.size() || items_[next_].kind != ScriptItem::Kind::Wait) return std::nullopt;
  const std::uint64_t end = lastTakenMs_ + items_[next_].ms;
  return end > nowMs ? end - nowMs : 0;
}

}  // namespace kelvors
