#include "files/RobotCheck.h"

#include <optional>

#include "files/Checker.h"
#include "files/RobotFile.h"
#include "files/RobotLocate.h"
#include "files/RobotSource.h"

namespace kelvors {

namespace {

// In a robot file the attributes follow the header line, and program line 1
// follows the nine attributes, the integrity number and the password.
constexpr int FileAttributeLine = 2;
constexpr int FileProgramLine = 13;

void writeLine(CheckReport& report, bool errorsOnly, const std::string& file, int line, int column, Severity severity,
               const std::string& message) {
  if (severity == Severity::Error) {
    ++report.errors;
  } else {
    ++report.warnings;
    if (errorsOnly) return;
  }
  report.text += file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                 (severity == Severity::Error ? "error" : "warning") + ": " + message + "\n";
}

}  // namespace

RobotBytesCheck checkRobotBytes(RobotFileKind kind, std::string_view bytes) {
  RobotBytesCheck check;
  auto fail = [&](int line, std::string message) {
    check.findings.push_back({line, 1, Severity::Error, std::move(message)});
    return check;
  };

  std::optional<RobotSource> source;
  if (kind == RobotFileKind::RobotFile) {
    RobotFileResult result = parseRobotFile(bytes, ProgramReading::AsWritten);
    if (result.status != LoadStatus::Ok) {
      return fail(1, "the game refuses this file: \"" + std::string(loadStatusMessage(result.status)) + "\"");
    }
    check.data = std::move(result.data);
  } else {
    SourceError sourceError;
    source = readRobotSource(bytes, ProgramReading::AsWritten, sourceError);
    if (!source) return fail(sourceError.line, sourceError.message);
    check.data = source->data;
    check.attributeLines = source->attributeLines;
  }
  check.read = true;
  check.source = source.has_value();

  for (const Finding& finding : checkRobot(check.data)) {
    int line = 1;
    std::string message = finding.message;
    if (finding.line > 0) {
      line = source ? source->firstProgramLine + finding.line - 1 : FileProgramLine + finding.line - 1;
    } else if (!source) {
      line = FileAttributeLine + finding.attribute;
    } else if (const int at = source->attributeLines[static_cast<std::size_t>(finding.attribute)]; at != 0) {
      line = at;
    } else if (finding.attribute != 0) {
      // A part missing from the text is 0: say so, the cause is unseen.
      message += " (there is no \"" +
                 std::string(PartsOf<RobotFileData>[static_cast<std::size_t>(finding.attribute)].key) +
                 ":\" line, so it is 0)";
    }
    check.findings.push_back({line, finding.column, finding.severity, std::move(message)});
  }
  return check;
}

int attributeLine(const RobotBytesCheck& check, int attribute) {
  if (!check.source) return FileAttributeLine + attribute;
  const int at = check.attributeLines[static_cast<std::size_t>(attribute)];
  return at != 0 ? at : 1;
}

CheckReport checkNamedRobot(const std::string& argument, bool errorsOnly) {
  CheckReport report;
  std::string error;
  const std::optional<NamedRobot> named = readNamedRobot(argument, error);
  if (!named) {
    // The message starts with the argument, which the line already names.
    const std::string prefix = argument + ": ";
    writeLine(report, errorsOnly, argument, 1, 1, Severity::Error,
              error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error);
    return report;
  }
  for (const LocatedFinding& f : checkRobotBytes(named->kind, named->bytes).findings) {
    writeLine(report, errorsOnly, argument, f.line, f.column, f.severity, f.message);
  }
  return report;
}

}  // namespace kelvors
