#include "platform/Snapshot.h"

#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/CodePage437.h"
#include "platform/Fonts.h"
#include "platform/Png.h"
#include "platform/TextRenderer.h"

namespace kelvors {

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // The close comes first in the test so that it happens even after a short write. It also flushes
  // what is still buffered, so a full disk may show up only here.
  return std::fclose(file) == 0 && written;
}

}  // namespace

// In graphics mode `out` needs room for 640 * 350 = 224000 bytes, and all of them are overwritten:
// without a page they become colour 0.
void renderScreen(VideoMode mode, const TextConsole& console, const std::uint8_t* shownPage, bool blinkOn,
                  bool cursorOn, std::uint8_t* out) {
  if (mode == VideoMode::Text) {
    renderTextScreen(console, blinkOn, cursorOn, out);
  } else if (shownPage != nullptr) {
    std::memcpy(out, shownPage, static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  } else {
    std::memset(out, 0, static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  }
}

std::string screenText(const TextConsole& console) {
  std::string out;
  // Room for three UTF-8 bytes a character and the line feed of each row, which spares the string
  // from growing as it fills.
  out.reserve(TextConsole::Rows * (TextConsole::Cols * 3 + 1));
  for (int row = 1; row <= TextConsole::Rows; ++row) {
    for (int col = 1; col <= TextConsole::Cols; ++col) appendUtf8(out, cp437ToUnicode[console.cell(col, row).ch]);
    out += '\n';
  }
  return out;
}

std::string screenAttributes(const TextConsole& console) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(TextConsole::Rows * TextConsole::Cols * 3);
  for (int row = 1; row <= TextConsole::Rows; ++row) {
    for (int col = 1; col <= TextConsole::Cols; ++col) {
      const std::uint8_t a = console.cell(col, row).attr;
      if (col > 1) out += ' ';
      // The high digit holds the background and blink bits, the low one the foreground: 0x1E gives
      // "1E".
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  return out;
}

std::string writeSnapshot(const std::filesystem::path& folder, const std::string& name, VideoMode mode,
                          const TextConsole& console, const std::uint8_t* shownPage) {
  std::error_code ignored;
  // An error here needs no report of its own: if the folder is unusable, writing the picture fails
  // next and that is returned.
  std::filesystem::create_directories(folder, ignored);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  renderScreen(mode, console, shownPage, true, true, pixels.data());
  const std::filesystem::path png = folder / (name + ".png");
  if (!writePng(png.string(), pixels.data(), ScreenWidth, ScreenHeight)) return "cannot write " + png.string();
  if (mode == VideoMode::Text) {
    const std::filesystem::path txt = folder / (name + ".txt");
    if (!writeFile(txt, screenText(console))) return "cannot write " + txt.string();
    const std::filesystem::path attr = folder / (name + ".attr");
    if (!writeFile(attr, screenAttributes(console))) return "cannot write " + attr.string();
  }
  return {};
}

}  // namespace kelvors
