#include "tools/imagegen/PictureSource.h"

#include <algorithm>
#include <charconv>

#include "platform/TextLines.h"

namespace kelvors::imagegen {

namespace {

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave `start` at the end of the line. Skipping that empty word lets callers
    // use front() on any word.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Entries of the form X=n with a single printable letter X and n in 0..15.
bool parseColours(const std::vector<std::string_view>& entries, LetterColours& out, std::string& what) {
  // Entry 0 is the word "legend" or the look's name, so the colours start at 1.
  for (std::size_t k = 1; k < entries.size(); ++k) {
    const std::string_view e = entries[k];
    // from_chars leaves the value alone when the number is too large for an int, so -1 makes the
    // range check refuse that case too.
    int value = -1;
    if (e.size() < 3 || e[1] != '=' ||
        std::from_chars(e.data() + 2, e.data() + e.size(), value).ptr != e.data() + e.size() || value < 0 ||
        value > 15) {
      what = "expected letter=colour (0..15), not \"" + std::string(e) + "\"";
      return false;
    }
    if (!out.emplace(e[0], value).second) {
      what = std::string("letter '") + e[0] + "' given twice";
      return false;
    }
  }
  return true;
}

}  // namespace

const Picture* PictureSource::find(std::string_view name) const {
  for (const Picture& p : pictures) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool parsePictureSource(std::string_view text, std::string fileName, PictureSource& out, std::string& error) {
  out = PictureSource{};
  out.fileName = std::move(fileName);
  const std::vector<std::string_view> lines = splitLines(text);
  bool haveLegend = false;
  auto fail = [&](std::size_t index, const std::string& what) {
    error = out.fileName + ":" + std::to_string(index + 1) + ": " + what;
    return false;
  };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string_view> w = words(lines[i]);
    if (w.empty() || w[0].front() == '#') continue;
    std::string what;
    if (w[0] == "legend") {
      if (haveLegend) return fail(i, "a second legend line");
      if (!parseColours(w, out.legend, what)) return fail(i, what);
      haveLegend = true;
    } else if (w[0] == "look") {
      if (w.size() < 2) return fail(i, "a look needs a name");
      Look look{std::string(w[1]), {}};
      // Drops the word "look" so that the name takes the place parseColours skips.
      std::vector<std::string_view> entries(w.begin() + 1, w.end());
      if (!parseColours(entries, look.colours, what)) return fail(i, what);
      out.looks.push_back(std::move(look));
    } else if (w[0] == "picture") {
      if (w.size() != 2) return fail(i, "expected \"picture <name>\"");
      if (out.find(w[1])) return fail(i, "picture \"" + std::string(w[1]) + "\" given twice");
      Picture picture{std::string(w[1]), {}, static_cast<int>(i + 1)};
      for (int row = 0; row < GridHeight; ++row) {
        const std::size_t at = i + 1 + static_cast<std::size_t>(row);
        if (at >= lines.size()) return fail(i, "picture \"" + picture.name + "\" has fewer than 25 rows");
        // Rows are taken raw, not through words(): a blank counts as a letter, and a row may begin
        // with '#'.
        if (lines[at].size() != GridWidth) {
          return fail(
              at, "row " + std::to_string(row + 1) + " has " + std::to_string(lines[at].size()) + " letters, not 32");
        }
        picture.rows[static_cast<std::size_t>(row)] = std::string(lines[at]);
      }
      out.pictures.push_back(std::move(picture));
      // With the loop's own ++i this lands behind the last row: a picture line at index 9 has rows
      // 10 to 34, and parsing goes on at 35.
      i += GridHeight;
    } else {
      return fail(i, "unknown line \"" + std::string(lines[i]) + "\"");
    }
  }
  if (!haveLegend) {
    error = out.fileName + ": no legend line";
    return false;
  }
  return true;
}

bool colourPicture(const PictureSource& source, const Picture& picture, const Look* look, ColourGrid& out,
                   std::string& error) {
  for (int y = 0; y < GridHeight; ++y) {
    for (int x = 0; x < GridWidth; ++x) {
      const char c = picture.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      int colour = -1;
      // The look wins over the legend; a letter it does not name falls through with colour still
      // -1.
      if (look) {
        if (auto it = look->colours.find(c); it != look->colours.end()) colour = it->second;
      }
      if (colour < 0) {
        if (auto it = source.legend.find(c); it != source.legend.end()) colour = it->second;
      }
      if (colour < 0) {
        error = source.fileName + ":" + std::to_string(picture.line + 1 + y) + ": letter '" + c + "' of picture \"" +
                picture.name + "\" has no colour" + (look ? " in look \"" + look->name + "\"" : std::string());
        return false;
      }
      out[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = colour;
    }
  }
  return true;
}

LetterGrid mirrored(const LetterGrid& grid) {
  LetterGrid out = grid;
  for (std::string& row : out) std::reverse(row.begin(), row.end());
  return out;
}

}  // namespace kelvors::imagegen
