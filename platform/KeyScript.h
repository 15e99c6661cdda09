// Key scripts: a text file of keys, waits and snapshot requests that drives
// the keyboard from outside, so the game can be played by a test.
//
// One item a line; blank lines and lines starting with '#' are skipped.
//   Enter, Esc, Tab, BackTab, Backspace, Space, Up, Down, Left, Right, Home,
//   End, PgUp, PgDn, Ins, Del, F1..F10, Alt-A..Alt-Z   named keys
//   a single printable character (UTF-8)               that character's key
//   text <characters>                                  each character after the blank as a key
//   wait <ms>                                          hold what follows until that much time passed
//   snap <name>                                        write the screen as <name>.png (.txt, .attr)
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyBuffer.h"

namespace kelvors {

// The largest key script read: tens of thousands of times the longest
// script a test or the monkey plays.
inline constexpr std::size_t KeyScriptLimit = 16u * 1024 * 1024;

struct ScriptItem {
  enum class Kind : std::uint8_t { Key, Wait, Snap };
  Kind kind = Kind::Key;
  bool extended = false;  // Key: 0 followed by `code` as a scan code
  std::uint8_t code = 0;  // Key: the character or scan code
  std::uint32_t ms = 0;   // Wait
  std::string name;       // Snap: a plain file name without extension
  int line = 0;           // where it stood in the script, for messages
  bool operator==(const ScriptItem&) const = default;
};

// Code points of a UTF-8 text; a malformed sequence gives nothing.
std::optional<std::u32string> decodeUtf8(std::string_view text);

// The key a name stands for ("Enter", "F3", "Alt-Q", "+"), or nothing.
std::optional<ScriptItem> keyFromName(std::string_view name);

// Parses a whole script. On a bad line returns nothing and sets `error` to
// a message naming the line.
std::optional<std::vector<ScriptItem>> parseKeyScript(std::string_view text, std::string& error);

// Feeds a parsed script into a key buffer each time the program looks at
// the keyboard: snaps are written at once, a wait is passed once its time
// has come (measured from when the previous item was taken), and a key is
// put into the buffer only when the buffer is empty. Taking stops at a wait
// still running and after a key.
class KeyScript {
 public:
  using SnapWriter = std::function<void(const std::string& name)>;

  KeyScript() = default;
  explicit KeyScript(std::vector<ScriptItem> items) : items_(std::move(items)) {}

  void feed(std::uint64_t nowMs, KeyBuffer& buffer, const SnapWriter& snap);
  bool usedUp() const { return next_ >= items_.size(); }
  // How long until the running wait ends, if one holds the script.
  std::optional<std::uint64_t> msUntilWaitEnds(std::uint64_t nowMs) const;

 private:
  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;
  std::uint64_t lastTakenMs_ = 0;
};

}  // namespace kelvors
