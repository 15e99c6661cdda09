// kelvors-robotgen: random robot sources from a seed, for soaking the arena.
//
//   kelvors-robotgen SEED FOLDER [COUNT]
//   kelvors-robotgen --hill SEED FOLDER COUNT
//
// writes COUNT (1..5, default 5) robot sources into FOLDER, named after the
// names SEND lines call (ALPHA.txt, Beta.txt, ...), and prints their paths.
// With --hill, COUNT (up to 99999) robots within a hill's rule (parts of at
// most 150 credits, no error the program checker finds), H00001.txt, ...
// The same seed gives the same robots.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "match/RandomRobots.h"
#include "platform/HostFiles.h"

namespace {

bool parseNumber(const char* text, unsigned long long& value) {
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  return result.ec == std::errc() && result.ptr == end && end != text;
}

}  // namespace

int hillRobots(int argc, char** argv) {
  using namespace kelvors::robotgen;
  unsigned long long seed = 0, count = 0;
  if (argc != 5 || !parseNumber(argv[2], seed) || !parseNumber(argv[4], count) || count < 1 || count > 99999) {
    std::fprintf(stderr, "usage: kelvors-robotgen --hill SEED FOLDER COUNT (1..99999)\n");
    return 1;
  }
  const std::filesystem::path folder(argv[3]);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  SeededBytes bytes(seed);
  for (unsigned long long i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "H%05llu", i);
    kelvors::Robot robot = randomHillRobot(bytes);
    robot.name = name;
    const std::filesystem::path file = folder / (std::string(name) + ".txt");
    std::string error;
    if (!kelvors::writeOutputFile(file, robotSourceText(robot), error)) {
      std::fprintf(stderr, "kelvors-robotgen: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}

int generate(int argc, char** argv) {
  using namespace kelvors::robotgen;
  if (argc >= 2 && std::strcmp(argv[1], "--hill") == 0) return hillRobots(argc, argv);
  unsigned long long seed = 0, count = 5;
  if (argc < 3 || argc > 4 || !parseNumber(argv[1], seed) || (argc == 4 && !parseNumber(argv[3], count)) || count < 1 ||
      count > std::size(RobotNames)) {
    std::fprintf(stderr, "usage: kelvors-robotgen SEED FOLDER [COUNT 1..5]\n");
    return 1;
  }
  const std::filesystem::path folder(argv[2]);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  SeededBytes bytes(seed);
  for (unsigned long long i = 0; i < count; ++i) {
    kelvors::Robot robot = randomRobot(bytes);
    const std::filesystem::path file = folder / (std::string(RobotNames[i]) + ".txt");
    std::string error;
    if (!kelvors::writeOutputFile(file, robotSourceText(robot), error)) {
      std::fprintf(stderr, "kelvors-robotgen: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}

int main(int argc, char** argv) {
  try {
    return generate(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "kelvors-robotgen: out of memory\n");
    return 1;
  }
}
