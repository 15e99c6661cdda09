// Robot sources come from any text editor: any text must be read without
// harm, and an accepted source shown again must build the same robot.
#include <cstdint>
#include <string>
#include <string_view>

#include "files/RobotSource.h"
#include "fuzz/FuzzCheck.h"

using namespace kelvors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<RobotSource> source = parseRobotSource(text, error);
  if (!source) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  const RobotFileData& d = source->data;
  FUZZ_CHECK(d.program.size() <= static_cast<std::size_t>(ProgramLines));
  for (const std::string& line : d.program) FUZZ_CHECK(line.size() <= LineMax);

  // The robot file of a built robot reads back as that robot: no line of a
  // source may hold what ends a line or the file in a robot file.
  const RobotFileResult file = parseRobotFile(formatRobotFile(d));
  FUZZ_CHECK(file.status == LoadStatus::Ok);
  FUZZ_CHECK(file.data.attributes() == d.attributes());
  FUZZ_CHECK(file.data.password == d.password);
  std::size_t last = d.program.size();
  while (last > 0 && d.program[last - 1].empty()) --last;
  FUZZ_CHECK(file.data.program.size() == last);
  for (std::size_t j = 0; j < last; ++j) {
    std::string line = d.program[j];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    FUZZ_CHECK(file.data.program[j] == line);
  }

  // Shown again (a password is shown hidden, so only robots without one
  // come back whole) and built again: the same robot.
  if (!d.password.empty()) return 0;
  const std::string shown = formatRobotSource(d);
  std::string again;
  const std::optional<RobotSource> back = parseRobotSource(shown, again);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(formatRobotFile(back->data) == formatRobotFile(d));
  return 0;
}
