#include "hill/Rule.h"

#include "core/Parts.h"

namespace kelvors::hill {

std::string hillNameProblem(std::string_view name) {
  if (std::string problem = robotNameProblem(name); !problem.empty()) return problem;
  for (unsigned char c : name) {
    if (c > 126) return "the robot name may hold only printable ASCII characters";
  }
  return {};
}

RuleVerdict checkForHill(RobotFileKind kind, std::string_view bytes, std::string_view name) {
  RuleVerdict verdict;
  RobotBytesCheck check = checkRobotBytes(kind, bytes);
  verdict.findings = check.findings;
  if (!check.read) {
    verdict.error = "the game cannot load this robot";
    return verdict;
  }
  int spent = 0;
  for (int a = 1; a < PartCount - 1; ++a)
    spent += check.data.*PartsOf<RobotFileData>[static_cast<std::size_t>(a)].field;
  if (spent > StartingCredits) {
    verdict.findings.insert(
        verdict.findings.begin(),
        LocatedFinding{attributeLine(check, 0), 1, Severity::Error,
                       "the parts cost " + std::to_string(spent) + " credits; on the hill a robot has " +
                           std::to_string(StartingCredits) + " and winnings buy nothing"});
  }
  int errors = 0;
  for (const LocatedFinding& f : verdict.findings) errors += f.severity == Severity::Error ? 1 : 0;
  if (errors > 0) {
    verdict.error = "the program checker finds " + std::to_string(errors) + (errors == 1 ? " error" : " errors");
    return verdict;
  }
  std::string error;
  verdict.robot = robotFromBytes(kind, bytes, name, error);
  if (!verdict.robot) verdict.error = "the game cannot load this robot: " + error;
  return verdict;
}

}  // namespace kelvors::hill
