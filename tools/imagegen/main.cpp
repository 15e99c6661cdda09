// kelvors-imagegen <picture folder> <output file>
// Builds the picture file kelvors.img from the readable sources: robots and
// rockets are drawn once for north, northeast, east, southeast and south and
// mirrored for the other three directions; the five robots and the hit
// picture are one drawing in six looks, so one mask per direction fits all
// of them. The masks are derived from the robot outline.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "battle/ImageSetLoader.h"
#include "tools/imagegen/PictureSource.h"

namespace fs = std::filesystem;
using namespace kelvors;
using namespace kelvors::imagegen;

namespace {

// The position is the direction number, 0 for north to 4 for south; forDirection indexes this list
// with it.
const std::vector<std::string> AuthoredDirections = {"north", "northeast", "east", "southeast", "south"};
// The order fixes the group numbers, so robots.pic must list its looks in exactly this order.
const std::vector<std::string> RobotLooks = {"slot1", "slot2", "slot3", "slot4", "slot5", "hit"};
// The letter around the outline. The masks are made from it alone, whatever colours the looks give
// to the other letters.
constexpr char Outside = '.';

// Collects the pictures in file order and stops at the first fault.
struct Generator {
  // The position here is the picture's number in the output file, so the order of the add calls
  // matters.
  std::vector<ImageRecord> records;
  std::string error;

  // Keeps a message that is already set. It always returns false, so callers can report and leave
  // in one statement.
  bool fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }

  std::optional<PictureSource> load(const fs::path& folder, const char* name) {
    const fs::path path = folder / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      fail(path.string() + ": cannot be read");
      return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PictureSource source;
    // The source holds its own string copies, so `text` may go away when this returns.
    if (!parsePictureSource(text, path.string(), source, error)) return std::nullopt;
    return source;
  }

  // Every picture of the file must be one of `names`, and all of them there.
  bool expectPictures(const PictureSource& source, const std::vector<std::string>& names) {
    // The parser refuses duplicate names, so passing both loops means exactly the listed pictures
    // are there. Their order in the file is free.
    for (const std::string& n : names) {
      if (!source.find(n)) return fail(source.fileName + ": picture \"" + n + "\" is missing");
    }
    for (const Picture& p : source.pictures) {
      bool known = false;
      for (const std::string& n : names) known = known || n == p.name;
      if (!known)
        return fail(source.fileName + ":" + std::to_string(p.line) + ": unexpected picture \"" + p.name + "\"");
    }
    return true;
  }

  // The picture for direction 0..7 of a drawing authored for directions 0..4.
  static Picture forDirection(const PictureSource& source, int d) {
    // Directions 5, 6 and 7 use 3, 2 and 1: southwest is the mirrored southeast. The result of
    // find is not tested, so expectPictures must have accepted the source before.
    Picture p = *source.find(AuthoredDirections[static_cast<std::size_t>(d < 5 ? d : 8 - d)]);
    if (d > 4) p.rows = mirrored(p.rows);
    return p;
  }

  // Walks a ColourGrid by the image size, so ImageWidth and ImageHeight must not exceed the grid's
  // 32 x 25.
  static ImageRecord encode(const ColourGrid& colours) {
    ImageRecord record = blankImage();
    for (int y = 0; y < ImageHeight; ++y) {
      for (int x = 0; x < ImageWidth; ++x) {
        setImagePixel(record, x, y, colours[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
      }
    }
    return record;
  }

  // Appends one coloured picture, or nothing on failure. A picture with no colour other than 0 is
  // refused; the masks bypass this check by calling encode directly.
  bool add(const PictureSource& source, const Picture& picture, const Look* look) {
    ColourGrid colours{};
    if (!colourPicture(source, picture, look, colours, error)) return false;
    bool anyInk = false;
    for (const auto& row : colours) {
      for (int c : row) anyInk = anyInk || c != 0;
    }
    if (!anyInk) return fail(source.fileName + ": picture \"" + picture.name + "\" is all black");
    records.push_back(encode(colours));
    return true;
  }

  bool addRobots(const PictureSource& robots) {
    if (!expectPictures(robots, AuthoredDirections)) return false;
    // Comparing the counts first keeps RobotLooks[k] in range below.
    if (robots.looks.size() != RobotLooks.size()) {
      return fail(robots.fileName + ": expected the looks slot1..slot5 and hit");
    }
    for (std::size_t k = 0; k < robots.looks.size(); ++k) {
      const Look& look = robots.looks[k];
      if (look.name != RobotLooks[k]) {
        return fail(robots.fileName + ": look " + std::to_string(k + 1) + " must be \"" + RobotLooks[k] + "\"");
      }
      // The AND-mask-then-XOR drawing needs black around the outline.
      if (look.colours.count(Outside)) return fail(robots.fileName + ": look \"" + look.name + "\" recolours '.'");
    }
    // Together with the check on the looks this makes '.' colour 0 in every robot picture, and XOR
    // with 0 leaves the background as it is.
    if (auto it = robots.legend.find(Outside); it == robots.legend.end() || it->second != 0) {
      return fail(robots.fileName + ": the legend must make '.' black");
    }
    // Groups 0..4 are the robots of slots 1..5, group 5 the hit pictures.
    for (const Look& look : robots.looks) {
      // Eight records per look put group g, direction d at g * 8 + d: "slot3" facing direction 3
      // becomes record 19.
      for (int d = 0; d < 8; ++d) {
        if (!add(robots, forDirection(robots, d), &look)) return false;
      }
    }
    return true;
  }

  // Relies on addRobots having checked the source. Over background 7, a mask of 15 keeps 7 & 15 =
  // 7 outside the outline; inside, 7 & 0 = 0 clears the pixel, so XOR with colour 4 gives 4.
  void addMasks(const PictureSource& robots) {
    for (int d = 0; d < 8; ++d) {
      const Picture p = forDirection(robots, d);
      ColourGrid mask{};
      for (std::size_t y = 0; y < ImageHeight; ++y) {
        for (std::size_t x = 0; x < ImageWidth; ++x) mask[y][x] = p.rows[y][x] == Outside ? 15 : 0;
      }
      records.push_back(encode(mask));
    }
  }

  bool addEightDirections(const PictureSource& source) {
    if (!expectPictures(source, AuthoredDirections)) return false;
    for (int d = 0; d < 8; ++d) {
      if (!add(source, forDirection(source, d), nullptr)) return false;
    }
    return true;
  }

  // Names are not checked here, only the count. The order in the source file decides the numbers:
  // the second picture of explosion.pic becomes record 65.
  bool addInFileOrder(const PictureSource& source, std::size_t count) {
    if (source.pictures.size() != count) {
      return fail(source.fileName + ": expected " + std::to_string(count) + " pictures, found " +
                  std::to_string(source.pictures.size()));
    }
    for (const Picture& p : source.pictures) {
      if (!add(source, p, nullptr)) return false;
    }
    return true;
  }

  bool write(const fs::path& path) {
    // The parts add up to 48 + 8 + 8 + 3 + 6 + 1 = 74 records; a change to any of them has to
    // agree with ImageCount.
    if (records.size() != ImageCount) return fail("wrong number of pictures: " + std::to_string(records.size()));
    // Writing beside the target and renaming at the end keeps an existing output file untouched if
    // the writing fails.
    const fs::path temporary = path.string() + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      for (const ImageRecord& r : records) out.write(reinterpret_cast<const char*>(r.data()), ImageRecordSize);
      // A failed open or write stays recorded in the stream, so this one test covers them all. The
      // block's end closes the file before it is renamed.
      if (!out.flush()) return fail(temporary.string() + ": cannot be written");
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) return fail(path.string() + ": " + ec.message());
    return true;
  }
};

// All five sources must load before any record is added. The && chain runs left to right and stops
// at the first failure, which gives the numbers noted beside it and writes the file only when
// every part succeeded. addMasks returns nothing, hence the comma with true.
bool generate(const fs::path& folder, const fs::path& output, Generator& g) {
  const auto robots = g.load(folder, "robots.pic");
  const auto rockets = g.load(folder, "rockets.pic");
  const auto explosion = g.load(folder, "explosion.pic");
  const auto barriers = g.load(folder, "barriers.pic");
  const auto cream = g.load(folder, "cream.pic");
  if (!robots || !rockets || !explosion || !barriers || !cream) return false;
  return g.addRobots(*robots)                // 0..47: the five robots, then the hit pictures
         && g.addEightDirections(*rockets)   // 48..55
         && (g.addMasks(*robots), true)      // 56..63
         && g.addInFileOrder(*explosion, 3)  // 64..66
         && g.addInFileOrder(*barriers, 6)   // 67..72
         && g.addInFileOrder(*cream, 1)      // 73
         && g.write(output);
}

}  // namespace

// Exit code 2 means wrong arguments; 1 means a source or the output failed, with the reason on
// stderr.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kelvors-imagegen <picture folder> <output file>\n");
    return 2;
  }
  Generator g;
  if (!generate(argv[1], argv[2], g)) {
    std::fprintf(stderr, "kelvors-imagegen: %s\n", g.error.c_str());
    return 1;
  }
  return 0;
}
