#include "platform/LineInput.h"

namespace kelvors {

namespace {

// Takes back one echoed character. When the echo has wrapped, the cursor
// stands at the window's left edge and the character sits at the end of the
// row above; the console's own backspace would stop at the edge.
void eraseEcho(TextConsole& con) {
  if (con.whereX() > 1) {
    con.write("\b \b");
    return;
  }
  if (con.whereY() <= 1) return;  // scrolled out of the window: nothing to take back
  const int width = con.windowRight() - con.windowLeft() + 1;
  const int row = con.whereY() - 1;
  con.gotoXY(width, row);
  con.write(" ");  // wraps forward again
  con.gotoXY(width, row);
}

}  // namespace

std::string readLine(TextConsole& con, Keyboard& keys, std::size_t keep, bool masked) {
  std::string line;
  for (;;) {
    const std::uint8_t k = keys.readKey();
    if (k == 0) {
      keys.readKey();  // the scan code of an extended key
      continue;
    }
    if (k == key::Enter) break;
    if (k == key::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        eraseEcho(con);
      }
      continue;
    }
    if (k < 32 || line.size() >= MaxTypedLine) continue;
    line.push_back(static_cast<char>(k));
    con.write(masked ? std::string_view("*") : std::string_view(line).substr(line.size() - 1));
  }
  con.write("\r\n");
  if (line.size() > keep) line.resize(keep);
  return line;
}

std::string readLine(Platform& io, std::size_t keep, bool masked) {
  return readLine(io.console, io.keyboard, keep, masked);
}

}  // namespace kelvors
