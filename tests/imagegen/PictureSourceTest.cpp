// Reading the letter grids of data/pictures: faults must stop the build with
// the file and line, never turn into a quietly wrong picture.
#include "tools/imagegen/PictureSource.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvors::imagegen {
namespace {

// Ends each row with a newline, the last one too, so blocks can be chained and n rows take up
// exactly n lines of the source; the line numbers expected below count on that.
std::string rows(int count, const std::string& row) {
  std::string out;
  for (int i = 0; i < count; ++i) out += row + "\n";
  return out;
}

const std::string Blank32(32, '.');

TEST(PictureSource, ReadsLegendLooksAndPictures) {
  // The comment, the blank line and the "\r\n" after "picture south" must all be accepted. The P
  // is in the thirteenth of 25 rows, at the last column: index [12][31].
  const std::string text = "# a robot\nlegend .=0 W=15 P=1\nlook red P=12\n\npicture north\n" + rows(12, Blank32) +
                           std::string(31, '.') + "P\n" + rows(12, Blank32) + "picture south\r\n" +
                           rows(25, "W" + std::string(31, '.'));
  PictureSource source;
  std::string error;
  ASSERT_TRUE(parsePictureSource(text, "robots.pic", source, error)) << error;
  ASSERT_EQ(source.pictures.size(), 2u);
  // Has to stop the test on failure, because looks[0] is indexed right after.
  ASSERT_EQ(source.looks.size(), 1u);
  EXPECT_EQ(source.looks[0].name, "red");

  ColourGrid plain{}, red{};
  // With no look the legend alone gives the colours, so P is 1. The look red replaces P with 12,
  // while '.' still gets 0 from the legend.
  ASSERT_TRUE(colourPicture(source, *source.find("north"), nullptr, plain, error)) << error;
  ASSERT_TRUE(colourPicture(source, *source.find("north"), &source.looks[0], red, error)) << error;
  EXPECT_EQ(plain[12][31], 1);
  EXPECT_EQ(red[12][31], 12);
  EXPECT_EQ(red[0][0], 0);
  ASSERT_TRUE(colourPicture(source, *source.find("south"), nullptr, plain, error)) << error;
  EXPECT_EQ(plain[24][0], 15);

  // Mirroring swaps columns and keeps rows: the P moves from column 31 to column 0 of row 12.
  const LetterGrid m = mirrored(source.find("north")->rows);
  EXPECT_EQ(m[12][0], 'P');
  EXPECT_EQ(m[12][31], '.');
}

TEST(PictureSource, FaultsNameTheFileAndLine) {
  const std::string legend = "legend .=0 W=15\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  } const cases[] = {
      {"short row", legend + "picture a\n" + rows(3, Blank32) + std::string(31, '.') + "\n" + rows(21, Blank32),
       "x.pic:6: row 4 has 31 letters, not 32"},
      {"long row", legend + "picture a\n" + std::string(33, '.') + "\n" + rows(24, Blank32),
       "x.pic:3: row 1 has 33 letters, not 32"},
      {"too few rows", legend + "picture a\n" + rows(24, Blank32), "x.pic:2: picture \"a\" has fewer than 25 rows"},
      {"no legend", "picture a\n" + rows(25, Blank32), "x.pic: no legend line"},
      {"colour out of range", "legend .=0 W=16\n", "x.pic:1: expected letter=colour (0..15), not \"W=16\""},
      {"letter twice", "legend .=0 .=15\n", "x.pic:1: letter '.' given twice"},
      {"picture twice", legend + "picture a\n" + rows(25, Blank32) + "picture a\n" + rows(25, Blank32),
       "x.pic:28: picture \"a\" given twice"},
      {"stray line", legend + "pictur a\n", "x.pic:2: unknown line \"pictur a\""},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so no message or picture carries over from the one before.
    PictureSource source;
    std::string error;
    EXPECT_FALSE(parsePictureSource(c.text, "x.pic", source, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(PictureSource, LetterWithoutColourIsAFault) {
  const std::string text = "legend .=0\nlook red P=12\npicture a\n" + rows(4, Blank32) + "..Q" + std::string(29, '.') +
                           "\n" + rows(20, Blank32);
  PictureSource source;
  std::string error;
  ASSERT_TRUE(parsePictureSource(text, "x.pic", source, error)) << error;
  ColourGrid out{};
  EXPECT_FALSE(colourPicture(source, source.pictures[0], &source.looks[0], out, error));
  EXPECT_EQ(error, "x.pic:8: letter 'Q' of picture \"a\" has no colour in look \"red\"");
}

}  // namespace
}  // namespace kelvors::imagegen
