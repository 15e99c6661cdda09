// Build-time converter: turns the console fonts (PSF, gzipped) and the
// Hershey stroke fonts (.jhf) installed on the build machine into one C++
// source file, so that the game carries its glyphs and needs no font file
// at run time.
//
//   kelvors_fontgen OUT.cpp EXTRA.txt VGA14.psf.gz BOX14.psf.gz VGA8.psf.gz BOX8.psf.gz
//                   SMALL.jhf SANS.jhf TRIPLEX.jhf
//
// Each bitmap font is made of three sources, the first that has a code
// winning: the hand-drawn glyphs of EXTRA.txt; the box-drawing characters
// drawn from their geometry; for the shades and blocks (and the few others
// listed in fromBoxFont) the BOX font; then the main VGA font. The result must
// give every code of code page 437 a shape of its own, or the build fails.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Fonts.h"

namespace {

using kelvors::cp437ToUnicode;

bool readGzip(const std::string& path, std::vector<std::uint8_t>& out) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return false;
  std::uint8_t buf[4096];
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  const bool ok = n == 0;
  gzclose(f);
  return ok;
}

struct PsfFont {
  int height = 0;
  int bytesPerRow = 0;
  int bytesPerGlyph = 0;
  std::vector<std::uint8_t> glyphs;
  std::map<char32_t, int> byUnicode;
};

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// Decodes one UTF-8 sequence of a PSF2 table; returns false at a malformed byte.
bool nextUtf8(const std::vector<std::uint8_t>& d, std::size_t& i, char32_t& c) {
  const std::uint8_t b = d[i];
  int more = 0;
  if (b < 0x80) {
    c = b;
  } else if ((b & 0xE0) == 0xC0) {
    c = b & 0x1F;
    more = 1;
  } else if ((b & 0xF0) == 0xE0) {
    c = b & 0x0F;
    more = 2;
  } else if ((b & 0xF8) == 0xF0) {
    c = b & 0x07;
    more = 3;
  } else {
    return false;
  }
  ++i;
  for (int k = 0; k < more; ++k, ++i) {
    if (i >= d.size()) return false;
    c = (c << 6) | (d[i] & 0x3F);
  }
  return true;
}

bool loadPsf(const std::string& path, PsfFont& font) {
  std::vector<std::uint8_t> d;
  if (!readGzip(path, d) || d.size() < 4) return false;
  std::size_t count = 0, tableAt = 0;
  bool hasTable = false, psf2 = false;
  if (d[0] == 0x36 && d[1] == 0x04) {
    count = (d[2] & 0x01) ? 512 : 256;
    hasTable = (d[2] & 0x06) != 0;
    font.height = d[3];
    font.bytesPerRow = 1;
    font.bytesPerGlyph = d[3];
    font.glyphs.assign(d.begin() + 4, d.begin() + 4 + static_cast<long>(count * font.bytesPerGlyph));
    tableAt = 4 + count * font.bytesPerGlyph;
  } else if (d.size() >= 32 && le32(d, 0) == 0x864ab572u) {
    psf2 = true;
    const std::uint32_t headerSize = le32(d, 8), flags = le32(d, 12);
    count = le32(d, 16);
    font.bytesPerGlyph = static_cast<int>(le32(d, 20));
    font.height = static_cast<int>(le32(d, 24));
    const int width = static_cast<int>(le32(d, 28));
    font.bytesPerRow = (width + 7) / 8;
    hasTable = (flags & 1) != 0;
    font.glyphs.assign(d.begin() + headerSize, d.begin() + headerSize + static_cast<long>(count * font.bytesPerGlyph));
    tableAt = headerSize + count * font.bytesPerGlyph;
  } else {
    return false;
  }
  if (!hasTable) {
    for (std::size_t g = 0; g < count && g < 256; ++g) font.byUnicode.emplace(cp437ToUnicode[g], static_cast<int>(g));
    return true;
  }
  std::size_t i = tableAt;
  for (std::size_t g = 0; g < count && i < d.size(); ++g) {
    bool inSequence = false;  // combining sequences do not name a single character
    if (psf2) {
      while (i < d.size() && d[i] != 0xFF) {
        if (d[i] == 0xFE) {
          inSequence = true;
          ++i;
          continue;
        }
        char32_t c = 0;
        if (!nextUtf8(d, i, c)) return false;
        if (!inSequence) font.byUnicode.emplace(c, static_cast<int>(g));
      }
      ++i;
    } else {
      while (i + 1 < d.size()) {
        const unsigned u = d[i] | (d[i + 1] << 8);
        i += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) {
          inSequence = true;
          continue;
        }
        if (!inSequence) font.byUnicode.emplace(u, static_cast<int>(g));
      }
    }
  }
  return true;
}

// Look-alikes for code page 437 characters a console font may lack.
char32_t substitute(char32_t c) {
  switch (c) {
    case 0x00DF:
      return 0x03B2;  // sharp s / beta
    case 0x00B5:
      return 0x03BC;  // micro / mu
    case 0x03A9:
      return 0x2126;  // omega / ohm
    case 0x2219:
      return 0x00B7;  // bullet operator / middle dot
    case 0x00B7:
      return 0x2219;
    case 0x03B5:
      return 0x2208;  // epsilon / element of
    case 0x03C6:
      return 0x00F8;  // phi / o with stroke
    case 0x03A6:
      return 0x00D8;
    case 0x2302:
      return 0x0394;  // house / delta
    case 0x25AC:
      return 0x2582;
    default:
      return 0;
  }
}

// Codes outside the box-drawing range whose glyph in the main font is
// shared with another code: the main font maps the pilcrow to a blank and
// the filled triangles to arrows.
bool fromBoxFont(int cp) { return (cp >= 176 && cp <= 223) || cp == 20 || cp == 30 || cp == 31; }

using Glyph = std::vector<std::uint8_t>;
using Extra = std::map<std::pair<int, int>, Glyph>;  // (height, code) -> rows

// Reads the hand-drawn glyphs; see data/fonts/cp437-extra.txt.
bool loadExtra(const std::string& path, Extra& extra) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  Glyph* current = nullptr;
  int wanted = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comments start with "# "; pixel rows hold no blanks.
    if (line.empty() || line.rfind("# ", 0) == 0) continue;
    if (line.rfind("glyph ", 0) == 0) {
      std::istringstream head(line.substr(6));
      int code = -1, height = 0;
      head >> code >> height;
      if (code < 0 || code > 255 || (height != 8 && height != 14)) return false;
      current = &extra[{height, code}];
      current->clear();
      wanted = height;
      continue;
    }
    if (current == nullptr || static_cast<int>(current->size()) >= wanted || line.size() < 8) return false;
    std::uint8_t row = 0;
    for (int x = 0; x < 8; ++x) {
      if (line[static_cast<std::size_t>(x)] == '#')
        row = static_cast<std::uint8_t>(row | (0x80u >> x));
      else if (line[static_cast<std::size_t>(x)] != '.')
        return false;
    }
    current->push_back(row);
  }
  for (const auto& [key, rows] : extra) {
    if (static_cast<int>(rows.size()) != key.first) return false;
  }
  return true;
}

// The glyph of a font for a character, looked up by Unicode (with a
// look-alike when allowed); empty when the font has none.
Glyph glyphOf(const PsfFont& font, char32_t u, bool allowSubstitute) {
  auto it = font.byUnicode.find(u);
  if (it == font.byUnicode.end() && allowSubstitute && substitute(u) != 0) it = font.byUnicode.find(substitute(u));
  if (it == font.byUnicode.end()) return {};
  Glyph g;
  const std::size_t base = static_cast<std::size_t>(it->second) * static_cast<std::size_t>(font.bytesPerGlyph);
  // Only the leftmost eight columns exist in an 8-pixel cell.
  for (int row = 0; row < font.height; ++row)
    g.push_back(font.glyphs[base + static_cast<std::size_t>(row * font.bytesPerRow)]);
  return g;
}

// The box-drawing characters 179..218 are drawn from their geometry, as
// the VGA character ROM has them, so that every line meets the next cell's
// exactly; the console fonts disagree with themselves on the mixed ones.
// Arms per code from 179 on: up, right, down, left; 0 none, 1 single,
// 2 double.
constexpr const char* BoxArms[] = {
    "1010", "1011", "1012", "2021", "0021", "0012", "2022", "2020", "0022", "2002",  // 179..188
    "2001", "1002", "0011", "1100", "1101", "0111", "1110", "0101", "1111", "1210",  // 189..198
    "2120", "2200", "0220", "2202", "0222", "2220", "0202", "2222", "1202", "2101",  // 199..208
    "0212", "0121", "2100", "1200", "0210", "0120", "2121", "1212", "1001", "0110",  // 209..218
};
constexpr int FirstBox = 179;
constexpr int LastBox = 218;

Glyph drawBox(int code, int height) {
  const char* arms = BoxArms[code - FirstBox];
  const int up = arms[0] - '0', right = arms[1] - '0', down = arms[2] - '0', left = arms[3] - '0';
  const int vertical = std::max(up, down), horizontal = std::max(left, right);
  // A single horizontal line lies on row `mid`, a double one on the rows
  // either side of it; a single vertical line is columns 3 and 4, a double
  // one columns 2-3 and 5-6.
  const int mid = height == 14 ? 6 : 3;
  bool ink[14][8] = {};
  auto fill = [&](int x0, int x1, int y0, int y1, bool on) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ink[y][x] = on;
  };
  // How far into the cell an arm reaches: across a crossing line it stops at
  // the near side when it does not go on beyond it, and it closes a corner
  // at the far side.
  const int vFirst = vertical == 2 ? 2 : 3, vLast = vertical == 2 ? 6 : 4;
  const int hFirst = horizontal == 2 ? mid - 1 : mid, hLast = horizontal == 2 ? mid + 1 : mid;
  auto leftEnd = [&](int armKind) {
    if (vertical == 2 && armKind == 1) return up && down ? (right ? 7 : 3) : 6;
    return vLast;
  };
  auto rightStart = [&](int armKind) {
    if (vertical == 2 && armKind == 1) return up && down ? (left ? 0 : 5) : 2;
    return vFirst;
  };
  auto upEnd = [&](int armKind) {
    if (horizontal == 2 && armKind == 1) return left && right ? (down ? height - 1 : mid - 1) : mid + 1;
    return hLast;
  };
  auto downStart = [&](int armKind) {
    if (horizontal == 2 && armKind == 1) return left && right ? (up ? 0 : mid + 1) : mid - 1;
    return hFirst;
  };
  // Double arms: a solid band, then the gap between its two lines cut out.
  if (left == 2) fill(0, leftEnd(2), mid - 1, mid + 1, true);
  if (right == 2) fill(rightStart(2), 7, mid - 1, mid + 1, true);
  if (up == 2) fill(2, 6, 0, upEnd(2), true);
  if (down == 2) fill(2, 6, downStart(2), height - 1, true);
  if (left == 2) fill(0, vertical == 2 ? 4 : leftEnd(2), mid, mid, false);
  if (right == 2) fill(vertical == 2 ? 4 : rightStart(2), 7, mid, mid, false);
  if (up == 2) fill(4, 4, 0, horizontal == 2 ? mid : upEnd(2), false);
  if (down == 2) fill(4, 4, horizontal == 2 ? mid : downStart(2), height - 1, false);
  // Single arms on top, so that they cross a double line's gap.
  if (left == 1) fill(0, leftEnd(1), mid, mid, true);
  if (right == 1) fill(rightStart(1), 7, mid, mid, true);
  if (up == 1) fill(3, 4, 0, upEnd(1), true);
  if (down == 1) fill(3, 4, downStart(1), height - 1, true);

  Glyph g(static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 8; ++x)
      if (ink[y][x])
        g[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(g[static_cast<std::size_t>(y)] | (0x80u >> x));
  return g;
}

bool buildTable(const PsfFont& main, const PsfFont& box, const Extra& extra, const std::string& name, std::ostream& out,
                const std::string& symbol) {
  std::vector<Glyph> table(256);
  for (int cp = 0; cp < 256; ++cp) {
    const char32_t u = cp437ToUnicode[static_cast<std::size_t>(cp)];
    Glyph& g = table[static_cast<std::size_t>(cp)];
    if (auto it = extra.find({main.height, cp}); it != extra.end()) {
      g = it->second;
    } else if (cp >= FirstBox && cp <= LastBox) {
      g = drawBox(cp, main.height);
    } else {
      const PsfFont& first = fromBoxFont(cp) ? box : main;
      const PsfFont& second = fromBoxFont(cp) ? main : box;
      g = glyphOf(first, u, false);
      if (g.empty()) g = glyphOf(second, u, false);
      if (g.empty()) g = glyphOf(main, u, true);
    }
    if (g.empty()) {
      std::cerr << name << ": no glyph for code " << cp << " (U+" << std::hex << static_cast<unsigned>(u) << std::dec
                << ")\n";
      return false;
    }
  }
  // Codes 0, 32 and 255 are all blank on the real adapter; every other code
  // looks different from all the rest.
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> seen;  // the rows packed, at most 16
  for (int cp = 0; cp < 256; ++cp) {
    if (cp == 0 || cp == 32 || cp == 255) continue;
    std::pair<std::uint64_t, std::uint64_t> key{0, 0};
    const Glyph& g = table[static_cast<std::size_t>(cp)];
    for (std::size_t row = 0; row < g.size(); ++row)
      (row < 8 ? key.first : key.second) |= std::uint64_t{g[row]} << (8 * (row % 8));
    const auto [it, fresh] = seen.emplace(key, cp);
    if (!fresh) {
      std::cerr << name << ": codes " << it->second << " and " << cp << " have the same glyph\n";
      return false;
    }
  }
  out << "const std::uint8_t " << symbol << "[256][" << main.height << "] = {\n";
  for (const Glyph& g : table) {
    out << "  {";
    for (std::size_t row = 0; row < g.size(); ++row)
      out << (row ? "," : "") << "0x" << std::hex << unsigned{g[row]} << std::dec;
    out << "},\n";
  }
  out << "};\n\n";
  return true;
}

struct HersheyFont {
  std::vector<kelvors::StrokeGlyph> glyphs;
  std::vector<int> points;
  int capTop = 0, baseline = 0, descender = 0;
};

// A .jhf line: 5 characters of number, 3 of vertex count, then pairs of
// characters offset from 'R'; the first pair is the left and right extent,
// " R" lifts the pen. Long glyphs continue on the following lines.
bool loadHershey(const std::string& path, HersheyFont& font) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 8) continue;
    const int n = std::stoi(line.substr(5, 3));
    std::string data = line.substr(8);
    std::string more;
    while (static_cast<int>(data.size()) < 2 * n && std::getline(in, more)) {
      if (!more.empty() && more.back() == '\r') more.pop_back();
      data += more;
    }
    if (static_cast<int>(data.size()) < 2 * n || n < 1) return false;
    kelvors::StrokeGlyph g{};
    g.left = static_cast<std::int8_t>(data[0] - 'R');
    g.right = static_cast<std::int8_t>(data[1] - 'R');
    g.first = static_cast<std::uint16_t>(font.points.size() / 2);
    for (int v = 1; v < n; ++v) {
      const char cx = data[static_cast<std::size_t>(2 * v)], cy = data[static_cast<std::size_t>(2 * v + 1)];
      if (cx == ' ' && cy == 'R') {
        font.points.push_back(kelvors::PenUp);
        font.points.push_back(kelvors::PenUp);
      } else {
        font.points.push_back(cx - 'R');
        font.points.push_back(cy - 'R');
      }
    }
    g.count = static_cast<std::uint16_t>(font.points.size() / 2 - g.first);
    font.glyphs.push_back(g);
  }
  constexpr std::size_t needed = kelvors::StrokeLastChar - kelvors::StrokeFirstChar + 1;
  if (font.glyphs.size() < needed) return false;
  font.glyphs.resize(needed);

  auto extent = [&](char c, int& top, int& bottom) {
    const auto& g = font.glyphs[static_cast<std::size_t>(c - kelvors::StrokeFirstChar)];
    top = 1000;
    bottom = -1000;
    for (int p = g.first; p < g.first + g.count; ++p) {
      const int x = font.points[static_cast<std::size_t>(2 * p)], y = font.points[static_cast<std::size_t>(2 * p + 1)];
      if (x == kelvors::PenUp) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  };
  int top = 0, bottom = 0;
  extent('H', top, bottom);
  font.capTop = top;
  font.baseline = bottom;
  extent('p', top, bottom);
  font.descender = bottom;
  return true;
}

void writeStroke(const HersheyFont& f, const std::string& name, std::ostream& out) {
  out << "const std::int8_t " << name << "Points[] = {";
  for (std::size_t i = 0; i < f.points.size(); ++i) out << (i % 24 ? "" : "\n  ") << f.points[i] << ",";
  out << "\n};\n";
  out << "const StrokeGlyph " << name << "Glyphs[] = {\n";
  for (const auto& g : f.glyphs) {
    out << "  {" << int{g.left} << ", " << int{g.right} << ", " << g.first << ", " << g.count << "},\n";
  }
  out << "};\n";
  out << "const StrokeFontData " << name << "Font{" << name << "Glyphs, " << name << "Points, " << f.capTop << ", "
      << f.baseline << ", " << f.descender << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10) {
    std::cerr << "usage: kelvors_fontgen OUT.cpp EXTRA.txt VGA14.psf.gz BOX14.psf.gz VGA8.psf.gz BOX8.psf.gz SMALL.jhf "
                 "SANS.jhf TRIPLEX.jhf\n";
    return 2;
  }
  Extra extra;
  if (!loadExtra(argv[2], extra)) {
    std::cerr << "cannot read the hand-drawn glyphs of " << argv[2] << "\n";
    return 1;
  }
  PsfFont bitmap[4];  // main 14, box 14, main 8, box 8
  for (int i = 0; i < 4; ++i) {
    const int height = i < 2 ? 14 : 8;
    if (!loadPsf(argv[3 + i], bitmap[i]) || bitmap[i].height != height) {
      std::cerr << "cannot read an 8 x " << height << " console font from " << argv[3 + i] << "\n";
      return 1;
    }
  }
  HersheyFont stroked[3];
  for (int i = 0; i < 3; ++i) {
    if (!loadHershey(argv[7 + i], stroked[i])) {
      std::cerr << "cannot read a stroke font from " << argv[7 + i] << "\n";
      return 1;
    }
  }

  std::ostringstream out;
  out << "// Generated by kelvors_fontgen from " << argv[2];
  for (int i = 3; i < argc; ++i) out << (i + 1 < argc ? ", " : " and ") << argv[i];
  out << ". Do not edit.\n";
  out << "#include \"platform/Fonts.h\"\n\nnamespace kelvors {\nnamespace {\n\n";
  if (!buildTable(bitmap[0], bitmap[1], extra, argv[3], out, "Vga14") ||
      !buildTable(bitmap[2], bitmap[3], extra, argv[5], out, "Vga8"))
    return 1;
  writeStroke(stroked[0], "Small", out);
  writeStroke(stroked[1], "Sans", out);
  writeStroke(stroked[2], "Triplex", out);
  out << "}  // namespace\n\n";
  out << "const std::uint8_t* vgaGlyph14(std::uint8_t cp437) { return Vga14[cp437]; }\n";
  out << "const std::uint8_t* vgaGlyph8(std::uint8_t cp437) { return Vga8[cp437]; }\n\n";
  out << "const StrokeFontData& strokeFontData(Font font) {\n"
         "  switch (font) {\n"
         "    case Font::Triplex: return TriplexFont;\n"
         "    case Font::SansSerif: return SansFont;\n"
         "    default: return SmallFont;\n"
         "  }\n}\n\n}  // namespace kelvors\n";

  // Write only on change, so that an unchanged font costs no rebuild.
  const std::string text = out.str();
  {
    std::ifstream old(argv[1], std::ios::binary);
    std::stringstream existing;
    existing << old.rdbuf();
    if (old && existing.str() == text) return 0;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << text;
  return file ? 0 : 1;
}
