// The keyboard every test machine plays from a script: the hosts' own
// type-ahead buffer (its size, its drops, its Insert toggle), filled as a
// player would fill it. Keys can wait in it already, come in one at a time
// as a typist's do, come as a group once something has happened, or repeat
// as long as a key is held down.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/KeyBuffer.h"
#include "platform/Keyboard.h"

namespace kelvors::testing {

// Thrown out of the code under test when it keeps waiting for keys the
// script will never give: a hang turned into a failure.
struct KeysRanDry {
  std::string where;
};

// Keys of a table case: a plain code, or an extended key as minus its scan
// code, so that a case lists its keys on one line.
using Keys = std::vector<int>;

class ScriptedKeyboard final : public Keyboard {
 public:
  // Reading an empty keyboard would hang on a real one, so it is a fault of
  // the code under test: counted in `emptyReads` and answered with
  // `emptyAnswer`, unless failWhenDry() asks for a failure instead.
  explicit ScriptedKeyboard(std::uint8_t emptyAnswer = key::Enter) : emptyAnswer_(emptyAnswer) {}

  // From now on an empty read, or more than `emptyLooks` looks in a row
  // that find the keyboard empty, throws KeysRanDry.
  void failWhenDry(int emptyLooks) { maxEmptyLooks_ = emptyLooks; }

  // Keys typed ahead: in the buffer now, so a flush drops them.
  void type(std::string_view text) {
    for (char c : text) store(static_cast<std::uint8_t>(c));
  }
  void typeExtended(std::uint8_t scanCode) { storeExtended(scanCode); }

  // Keys typed later, one at a time as a typist's: each comes in when the
  // code looks at an empty keyboard, an extended key whole, so a flush never
  // eats one that has not been typed yet.
  void later(std::string_view text) {
    for (char c : text) when({}, {static_cast<std::uint8_t>(c)});
  }
  void laterExtended(std::uint8_t scanCode) { when({}, {0, scanCode}); }
  void laterKeys(const Keys& keys) {
    for (int k : keys) {
      if (k < 0) {
        laterExtended(static_cast<std::uint8_t>(-k));
      } else {
        when({}, {static_cast<std::uint8_t>(k)});
      }
    }
  }

  // `codes` (an extended key as 0 and its scan code) typed at once when the
  // code looks at an empty keyboard and `ready` holds, after every earlier
  // group has come. `seen` runs just before they come in: the screen is then
  // what the player sees while the game waits for them. A group without
  // codes only looks at the screen.
  void when(std::function<bool()> ready, std::vector<std::uint8_t> codes, std::function<void()> seen = {}) {
    script_.push_back({std::move(ready), std::move(codes), std::move(seen)});
  }

  // A key held down once the script is done: whenever the buffer is empty it
  // repeats, so the keyboard never runs dry.
  void holdDown(std::uint8_t code) { held_ = code; }

  // Every call the code under test makes ("poll", "read", "flush") is
  // appended to `log`, in order with whatever else the test logs there.
  void logTo(std::vector<std::string>& log) { log_ = &log; }

  // Empties the buffer and the script and zeroes the counters, for the next
  // case of a table; how the keyboard answers and logs stays.
  void reset() {
    buffer_ = KeyBuffer{};
    script_.clear();
    polls = reads = emptyReads = flushes = flushed = 0;
    emptyLooks_ = 0;
  }

  bool keyPressed() override {
    note("poll");
    ++polls;
    look();
    if (!buffer_.empty()) {
      emptyLooks_ = 0;
      return true;
    }
    if (maxEmptyLooks_ > 0 && ++emptyLooks_ > maxEmptyLooks_) {
      emptyLooks_ = 0;
      throw KeysRanDry{"a key wait"};
    }
    return false;
  }
  std::uint8_t readKey() override {
    note("read");
    look();
    if (buffer_.empty()) {
      if (maxEmptyLooks_ > 0) throw KeysRanDry{"a key read"};
      ++emptyReads;
      return emptyAnswer_;
    }
    ++reads;
    return buffer_.pop();
  }
  void flush() override {
    note("flush");
    ++flushes;
    flushed += static_cast<int>(buffer_.size());
    buffer_.clear();
  }
  bool insertMode() const override { return buffer_.insertMode(); }

  // The codes in the buffer, oldest first.
  std::vector<std::uint8_t> waiting() const {
    KeyBuffer copy = buffer_;
    std::vector<std::uint8_t> codes;
    while (!copy.empty()) codes.push_back(copy.pop());
    return codes;
  }
  // The codes of the script that have not come in yet.
  std::vector<std::uint8_t> toCome() const {
    std::vector<std::uint8_t> codes;
    for (const Group& g : script_) codes.insert(codes.end(), g.codes.begin(), g.codes.end());
    return codes;
  }
  // Nothing waiting and nothing more to come: every scripted key was read.
  bool idle() const { return buffer_.empty() && script_.empty(); }

  int polls = 0;       // looks by keyPressed
  int reads = 0;       // codes taken
  int emptyReads = 0;  // reads of an empty keyboard: faults of the code under test
  int flushes = 0;     // calls of flush
  int flushed = 0;     // codes dropped by them

 private:
  struct Group {
    std::function<bool()> ready;
    std::vector<std::uint8_t> codes;
    std::function<void()> seen;
  };

  void note(const char* call) {
    if (log_ != nullptr) log_->push_back(call);
  }

  // What the player does while the code looks at the keyboard: nothing
  // while there are keys in it still to read.
  void look() {
    while (buffer_.empty() && !script_.empty() && (!script_.front().ready || script_.front().ready())) {
      Group group = std::move(script_.front());
      script_.pop_front();
      if (group.seen) group.seen();
      for (std::size_t i = 0; i < group.codes.size(); ++i) {
        if (group.codes[i] == 0 && i + 1 < group.codes.size()) {
          storeExtended(group.codes[++i]);
        } else {
          store(group.codes[i]);
        }
      }
    }
    if (buffer_.empty() && script_.empty() && held_) buffer_.pushChar(*held_);
  }

  // A test that types more than the buffer holds at once would lose keys
  // the player could not have typed ahead either: such keys belong in
  // later() or in groups.
  void store(std::uint8_t code) {
    if (!buffer_.pushChar(code)) ADD_FAILURE() << "the key buffer is full: script the keys to come later";
  }
  void storeExtended(std::uint8_t scanCode) {
    if (!buffer_.pushExtended(scanCode)) ADD_FAILURE() << "the key buffer is full: script the keys to come later";
  }

  KeyBuffer buffer_;
  std::deque<Group> script_;
  std::uint8_t emptyAnswer_;
  std::optional<std::uint8_t> held_;
  std::vector<std::string>* log_ = nullptr;
  int maxEmptyLooks_ = 0;
  int emptyLooks_ = 0;
};

}  // namespace kelvors::testing
