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
    // Returns after the count, so hidden warnings still show in the total.
    if (errorsOnly) return;
  }
  report.text += file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                 (severity == Severity::Error ? "error" : "warning") + ": " + message + "\n";
}

// The checker's findings on the robot, each on the line of the file that
// holds it.
void addFindings(CheckReport& report, bool errorsOnly, const std::string& argument, const RobotFileData& data,
                 const RobotSource* source) {
  for (const Finding& finding : checkRobot(data)) {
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
    writeLine(report, errorsOnly, argument, line, finding.column, finding.severity, message);
  }
}

}  // namespace

CheckReport checkNamedRobot(const std::string& argument, bool errorsOnly) {
  CheckReport report;
  auto fail = [&](int line, const std::string& message) {
    writeLine(report, errorsOnly, argument, line, 1, Severity::Error, message);
    return report;
  };

  std::string error;
  const std::optional<NamedRobot> named = readNamedRobot(argument, error);
  if (!named) {
    // The message starts with the argument, which the line already names.
    const std::string prefix = argument + ": ";
    return fail(1, error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error);
  }

  RobotFileData data;
  std::optional<RobotSource> source;
  if (named->kind == RobotFileKind::RobotFile) {
    RobotFileResult result = parseRobotFile(named->bytes, ProgramReading::AsWritten);
    if (result.status != LoadStatus::Ok) {
      return fail(1, "the game refuses this file: \"" + std::string(loadStatusMessage(result.status)) + "\"");
    }
    data = std::move(result.data);
  } else {
    SourceError sourceError;
    source = readRobotSource(named->bytes, ProgramReading::AsWritten, sourceError);
    if (!source) {
      writeLine(report, errorsOnly, argument, sourceError.line, sourceError.column, Severity::Error,
                sourceError.message);
      return report;
    }
    data = source->data;
  }

  addFindings(report, errorsOnly, argument, data, source ? &*source : nullptr);
  return report;
}

CheckReport checkSourceText(const std::string& file, const std::string& bytes, bool errorsOnly) {
  CheckReport report;
  SourceError sourceError;
  const std::optional<RobotSource> source = readRobotSource(bytes, ProgramReading::AsWritten, sourceError);
  if (!source) {
    writeLine(report, errorsOnly, file, sourceError.line, sourceError.column, Severity::Error, sourceError.message);
    return report;
  }
  addFindings(report, errorsOnly, file, source->data, &*source);
  return report;
}

}  // namespace kelvors
