// Build-time converter: turns the console fonts (PSF, gzipped) and the
// Hershey stroke fonts (.jhf) installed on the build machine into one C++
// source file, so that the game carries its glyphs and needs no font file
// at run time.
//
//   kelvors_fontgen OUT.cpp VGA14.psf.gz VGA8.psf.gz SMALL.jhf SANS.jhf TRIPLEX.jhf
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
    case 0x20A7:
      return 'P';
    case 0x2310:
      return 0x00AC;
    case 0x25AC:
      return 0x2582;
    case 0x25BA:
      return 0x25B6;  // pointers: the triangles
    case 0x25C4:
      return 0x25C0;
    case 0x221E:
      return '8';  // infinity, lying down in the original
    case 0x2229:
      return 'n';  // intersection
    case 0x207F:
      return 'n';  // superscript n
    case 0x2261:
      return '=';  // identical to
    default:
      return 0;
  }
}

bool buildTable(const PsfFont& font, const std::string& name, std::ostream& out, const std::string& symbol) {
  out << "const std::uint8_t " << symbol << "[256][" << font.height << "] = {\n";
  for (int cp = 0; cp < 256; ++cp) {
    char32_t u = cp437ToUnicode[static_cast<std::size_t>(cp)];
    auto it = font.byUnicode.find(u);
    if (it == font.byUnicode.end() && substitute(u) != 0) it = font.byUnicode.find(substitute(u));
    if (it == font.byUnicode.end()) {
      std::cerr << name << ": no glyph for code " << cp << " (U+" << std::hex << static_cast<unsigned>(u) << std::dec
                << "), using '?'\n";
      it = font.byUnicode.find(U'?');
      if (it == font.byUnicode.end()) return false;
    }
    out << "  {";
    const std::size_t base = static_cast<std::size_t>(it->second) * static_cast<std::size_t>(font.bytesPerGlyph);
    for (int row = 0; row < font.height; ++row) {
      // Only the leftmost eight columns exist in an 8-pixel cell.
      const unsigned v = font.glyphs[base + static_cast<std::size_t>(row * font.bytesPerRow)];
      out << (row ? "," : "") << "0x" << std::hex << v << std::dec;
    }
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
  if (argc != 7) {
    std::cerr << "usage: kelvors_fontgen OUT.cpp VGA14.psf.gz VGA8.psf.gz SMALL.jhf SANS.jhf TRIPLEX.jhf\n";
    return 2;
  }
  PsfFont vga14, vga8;
  if (!loadPsf(argv[2], vga14) || vga14.height != 14) {
    std::cerr << "cannot read an 8 x 14 console font from " << argv[2] << "\n";
    return 1;
  }
  if (!loadPsf(argv[3], vga8) || vga8.height != 8) {
    std::cerr << "cannot read an 8 x 8 console font from " << argv[3] << "\n";
    return 1;
  }
  HersheyFont stroked[3];
  for (int i = 0; i < 3; ++i) {
    if (!loadHershey(argv[4 + i], stroked[i])) {
      std::cerr << "cannot read a stroke font from " << argv[4 + i] << "\n";
      return 1;
    }
  }

  std::ostringstream out;
  out << "// Generated by kelvors_fontgen from " << argv[2] << ", " << argv[3] << ", " << argv[4] << ", " << argv[5]
      << " and " << argv[6] << ". Do not edit.\n";
  out << "#include \"platform/Fonts.h\"\n\nnamespace kelvors {\nnamespace {\n\n";
  if (!buildTable(vga14, argv[2], out, "Vga14") || !buildTable(vga8, argv[3], out, "Vga8")) return 1;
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
