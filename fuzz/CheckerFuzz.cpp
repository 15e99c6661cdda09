// The program checker reads robots as written, whole lines of any length
// past the hundredth included: any robot file or source must be checked
// without harm, with findings in order and where the robot has them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/Checker.h"
#include "files/RobotFile.h"
#include "files/RobotSource.h"
#include "fuzz/FuzzCheck.h"

using namespace kelvors;

namespace {

void check(const RobotFileData& robot) {
  const std::vector<Finding> findings = checkRobot(robot);
  int lastLine = 0;
  int lastColumn = 0;
  for (const Finding& f : findings) {
    FUZZ_CHECK(!f.message.empty());
    FUZZ_CHECK(f.column >= 1);
    FUZZ_CHECK(f.line >= 0 && static_cast<std::size_t>(f.line) <= robot.program.size());
    if (f.line == 0) {
      FUZZ_CHECK(f.attribute >= -1 && f.attribute < RobotFileAttributes);
      FUZZ_CHECK(lastLine == 0);  // the parts first
    } else {
      FUZZ_CHECK(f.line > lastLine || (f.line == lastLine && f.column >= lastColumn));
    }
    lastColumn = f.line == lastLine ? f.column : 0;
    lastLine = f.line;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The same bytes as a robot file and as a source, as kelvors-robot check
  // reads either.
  const RobotFileResult file = parseRobotFile(bytes, ProgramReading::AsWritten);
  if (file.status == LoadStatus::Ok) check(file.data);
  SourceError error;
  if (const std::optional<RobotSource> source = readRobotSource(bytes, ProgramReading::AsWritten, error)) {
    check(source->data);
  }
  return 0;
}
