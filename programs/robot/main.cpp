// kelvors-robot: builds robot files from plain text and shows them again,
// for players who would rather write their robots in their own editor.
//
//   kelvors-robot build [--force] SOURCE [NAME]   writes NAME.KEL in the current folder
//   kelvors-robot show FILE             prints FILE in the source form (a bare
//                                       name may be an installed sample robot)
//   kelvors-robot check [--quiet] FILE...  reports what the game would do
//                                       otherwise than the program says
//   kelvors-robot submit URL FILE [NAME]  uploads a robot to a hill
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "files/RobotCheck.h"
#include "files/RobotFile.h"
#include "files/RobotFileIo.h"
#include "files/RobotLocate.h"
#include "files/RobotSource.h"
#include "hill/client/Submit.h"
#include "platform/CodePage437.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/HostFiles.h"
#include "platform/InstallFolders.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvors;

constexpr std::string_view Usage =
    "Usage:\n"
    "  kelvors-robot build [--force] SOURCE [NAME]\n"
    "                                     write NAME.KEL (default: SOURCE's base name) from a source text;\n"
    "                                     a source with an error of check is refused unless --force\n"
    "  kelvors-robot show FILE            print a robot file as a source text (the password is not shown)\n"
    "  kelvors-robot check [--quiet] FILE...\n"
    "                                     report, as FILE:LINE:COLUMN: error|warning: message, what the\n"
    "                                     game would do otherwise than the program says; --quiet leaves\n"
    "                                     out the warnings. Exit code 1 when there is an error.\n"
    "  kelvors-robot submit URL FILE [NAME]\n"
    "                                     upload a robot file or source text to the hill at URL\n"
    "                                     (http://HOST:PORT) as NAME (default: FILE's base name); the\n"
    "                                     token of a new name is kept in your data folder, and the\n"
    "                                     next submit of that name uses it\n";

int usageError() {
  std::cerr << Usage;
  return 1;
}

int build(const std::string& sourceArg, const std::optional<std::string>& nameArg, bool force) {
  const fs::path sourcePath(sourceArg);
  // To a source's bound: a file far larger is no robot source, and is
  // refused before it costs the memory of its size.
  std::string readError;
  const auto text = readHostFile(sourcePath, RobotSourceLimit, readError);
  if (!text) {
    std::cerr << "kelvors-robot: " << readError << "\n";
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
  // The game takes any robot whose file adds up, so the tool that writes
  // the file is where a robot the factory could never make is stopped.
  const CheckReport report = checkSourceText(sourceArg, *text, false);
  if (report.errors > 0) {
    std::cerr << report.text;
    if (!force) {
      std::cerr << "kelvors-robot: " << sourceArg << ": not built, for the errors above (--force builds it anyway)\n";
      return 1;
    }
  }
  // Typed and stored in UTF-8, counted and kept in the game's characters.
  const std::string typed = nameArg ? *nameArg : sourcePath.stem().string();
  const std::optional<std::string> inGame = utf8ToCp437(typed);
  if (!inGame) {
    std::cerr << "kelvors-robot: the robot name \"" << typed
              << "\" holds a character the game does not have (code page 437)\n";
    return 1;
  }
  std::string name = nameArg ? *inGame : inGame->substr(0, std::min(inGame->size(), NameMax));
  if (const std::string problem = robotNameProblem(name); !problem.empty()) {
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
  RobotFileResult result = readRobotFile(DirectoryFileSystem(folderPath), fileName);
  // A bare name the current folder has no robot file of may be a sample
  // robot of the installed game.
  if (result.status == LoadStatus::NotFound && !path.has_parent_path()) {
    if (const std::optional<fs::path> samples = installedRobotFolder()) {
      result = readRobotFile(DirectoryFileSystem(*samples), fileName);
    }
  }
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

int run(int argc, char** argv) {
  if (argc < 2) return usageError();
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    std::cout << Usage;
    return 0;
  }
  if (command == "build") {
    const bool force = argc > 2 && std::string_view(argv[2]) == "--force";
    const int first = force ? 3 : 2;
    if (argc - first == 1 || argc - first == 2) {
      return build(argv[first], argc - first == 2 ? std::optional<std::string>(argv[first + 1]) : std::nullopt, force);
    }
  }
  if (command == "show" && argc == 3) return show(argv[2]);
  if (command == "check") return check(argc, argv);
  if (command == "submit" && (argc == 4 || argc == 5)) {
    return hill::submitRobot(argv[2], argv[3], argc == 5 ? std::optional<std::string>(argv[4]) : std::nullopt,
                             std::cout, std::cerr);
  }
  return usageError();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "kelvors-robot: out of memory\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "kelvors-robot: " << error.what() << "\n";
    return 1;
  }
}
