// kelvors-robot: builds robot files from plain text and shows them again,
// for players who would rather write their robots in their own editor.
//
//   kelvors-robot build SOURCE [NAME]   writes NAME.KEL in the current folder
//   kelvors-robot show FILE             prints FILE in the source form
//   kelvors-robot check [--quiet] FILE...  reports what the game would do
//                                       otherwise than the program says
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "files/RobotCheck.h"
#include "files/RobotFile.h"
#include "files/RobotFileIo.h"
#include "files/RobotSource.h"
#include "platform/DirectoryFileSystem.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvors;

constexpr std::string_view Usage =
    "Usage:\n"
    "  kelvors-robot build SOURCE [NAME]  write NAME.KEL (default: SOURCE's base name) from a source text\n"
    "  kelvors-robot show FILE            print a robot file as a source text (the password is not shown)\n"
    "  kelvors-robot check [--quiet] FILE...\n"
    "                                     report, as FILE:LINE:COLUMN: error|warning: message, what the\n"
    "                                     game would do otherwise than the program says; --quiet leaves\n"
    "                                     out the warnings. Exit code 1 when there is an error.\n";

int usageError() {
  std::cerr << Usage;
  return 1;
}

std::optional<std::string> readWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(buffer).str();
}

// A robot's name becomes a file name in the game's folder, so it must be
// one plain name the game can type back: no dot, no blank, no separator.
std::string nameProblem(std::string_view name) {
  if (name.empty()) return "the robot name is empty";
  if (name.size() > NameMax) return "the robot name \"" + std::string(name) + "\" is longer than 8 characters";
  for (unsigned char c : name) {
    if (c <= 32 || c == 127 || c == '.' || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?')
      return "the robot name \"" + std::string(name) + "\" may not hold blanks, dots, path or wildcard characters";
  }
  return {};
}

int build(const std::string& sourceArg, const std::optional<std::string>& nameArg) {
  const fs::path sourcePath(sourceArg);
  const auto text = readWholeFile(sourcePath);
  if (!text) {
    std::cerr << "kelvors-robot: " << sourceArg << ": cannot be read\n";
    return 1;
  }
  std::string error;
  const auto source = parseRobotSource(*text, error);
  if (!source) {
    std::cerr << "kelvors-robot: " << sourceArg << ": " << error << "\n";
    return 1;
  }
  if (source->hiddenPasswordLine != 0) {
    std::cerr << "kelvors-robot: " << sourceArg << ": line " << source->hiddenPasswordLine
              << ": \"password: (set)\" stands for a password that is not shown; write the password itself,"
                 " or remove the line for none\n";
    return 1;
  }
  std::string name = nameArg ? *nameArg : sourcePath.stem().string().substr(0, NameMax);
  if (const std::string problem = nameProblem(name); !problem.empty()) {
    std::cerr << "kelvors-robot: " << problem << "\n";
    return 1;
  }
  DirectoryFileSystem folder(fs::current_path());
  if (!writeRobotData(folder, name, source->data)) {
    std::cerr << "kelvors-robot: " << robotFileName(name) << ": could not be written\n";
    return 1;
  }
  std::cout << "Wrote " << robotFileName(name) << "\n";
  return 0;
}

int show(const std::string& fileArg) {
  const fs::path path(fileArg);
  std::string fileName = path.filename().string();
  // As in the game, a bare robot name means its ".KEL" file.
  if (fileName.find('.') == std::string::npos) fileName.append(RobotFileExtension);
  const fs::path folderPath = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const DirectoryFileSystem folder(folderPath);
  const RobotFileResult result = readRobotFile(folder, fileName);
  if (result.status != LoadStatus::Ok) {
    std::cerr << loadStatusMessage(result.status) << "\n";
    return 1;
  }
  std::cout << formatRobotSource(result.data);
  return std::cout ? 0 : 1;
}

int check(int argc, char** argv) {
  bool quiet = false;
  bool any = false;
  int errors = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--quiet" || argument == "-q") {
      quiet = true;
      continue;
    }
    if (argument.size() > 1 && argument[0] == '-') return usageError();
    any = true;
  }
  if (!any) return usageError();
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--quiet" || argument == "-q") continue;
    const CheckReport report = checkNamedRobot(argument, quiet);
    std::cout << report.text;
    errors += report.errors;
  }
  std::cout.flush();
  return errors > 0 || !std::cout ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usageError();
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    std::cout << Usage;
    return 0;
  }
  if (command == "build" && (argc == 3 || argc == 4)) {
    return build(argv[2], argc == 4 ? std::optional<std::string>(argv[3]) : std::nullopt);
  }
  if (command == "show" && argc == 3) return show(argv[2]);
  if (command == "check") return check(argc, argv);
  return usageError();
}
