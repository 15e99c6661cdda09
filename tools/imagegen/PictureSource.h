// The readable picture sources of data/pictures: a legend of letters for the
// 16 colours, optional looks (letter substitutions such as a robot's main
// colour) and named 32 x 25 letter grids. See data/pictures/README.md.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvors::imagegen {

inline constexpr int GridWidth = 32;
inline constexpr int GridHeight = 25;

using LetterGrid = std::array<std::string, GridHeight>;
using ColourGrid = std::array<std::array<int, GridWidth>, GridHeight>;
using LetterColours = std::map<char, int>;

struct Look {
  std::string name;
  LetterColours colours;
};

struct Picture {
  std::string name;
  LetterGrid rows;
  int line = 0;  // where its "picture" line stands, for messages
};

struct PictureSource {
  std::string fileName;
  LetterColours legend;
  std::vector<Look> looks;
  std::vector<Picture> pictures;

  const Picture* find(std::string_view name) const;
};

// Parses one source text. On a fault returns false and sets `error` to
// "file:line: what is wrong".
bool parsePictureSource(std::string_view text, std::string fileName, PictureSource& out, std::string& error);

// The colours of a picture with the legend, overridden by `look` when given.
// False with an error naming the first letter that has no colour.
bool colourPicture(const PictureSource& source, const Picture& picture, const Look* look, ColourGrid& out,
                   std::string& error);

LetterGrid mirrored(const LetterGrid& grid);

}  // namespace kelvors::imagegen
