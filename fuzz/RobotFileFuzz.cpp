// Robot files are traded between players: any bytes must be read without
// harm, and whatever is accepted must write out and read back unchanged.
#include <cstdint>
#include <string>
#include <string_view>

#include "files/RobotFile.h"
#include "fuzz/FuzzCheck.h"

using namespace kelvors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const RobotFileResult first = parseRobotFile(bytes);
  FUZZ_CHECK(first.status != LoadStatus::NotFound);
  if (first.status != LoadStatus::Ok) return 0;
  FUZZ_CHECK(first.data.password.size() <= PasswordMax);
  FUZZ_CHECK(first.data.program.size() <= static_cast<std::size_t>(ProgramLines));
  for (const std::string& line : first.data.program) FUZZ_CHECK(line.size() <= LineMax);

  Robot robot;
  applyRobotFile(first.data, robot);
  FUZZ_CHECK(robot.inUse == 1);

  // Written out and read back, it is the same robot: the same parts and
  // password, every line the same but for trailing blanks, which are not
  // written. From then on writing and reading change nothing at all.
  const std::string written = formatRobotFile(robot);
  const RobotFileResult again = parseRobotFile(written);
  FUZZ_CHECK(again.status == LoadStatus::Ok);
  Robot back;
  applyRobotFile(again.data, back);
  FUZZ_CHECK(robotFileData(back).attributes() == robotFileData(robot).attributes());
  FUZZ_CHECK(back.password == robot.password);
  for (int j = 1; j <= ProgramLines; ++j) {
    std::string line = robot.program[static_cast<std::size_t>(j)];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    FUZZ_CHECK(back.program[static_cast<std::size_t>(j)] == line);
  }
  const std::string rewritten = formatRobotFile(back);
  Robot third;
  applyRobotFile(parseRobotFile(rewritten).data, third);
  FUZZ_CHECK(formatRobotFile(third) == rewritten);
  return 0;
}
