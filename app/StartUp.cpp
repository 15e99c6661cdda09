#include "app/StartUp.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "battle/ImageSetLoader.h"
#include "core/Roster.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/InstallFolders.h"
#include "platform/Platform.h"
#include "platform/Terminal.h"
#include "textui/KeyHelpers.h"
#include "ui/TitleScreen.h"

namespace kelvors {

namespace {

constexpr char Bell = '\a';

[[noreturn]] void refuse(Game& g, Session& session, std::string_view message, int code) {
  std::string text(1, Bell);
  text += message;
  text += '\n';
  g.io.out.write(text);
  session.host.exitProgram(code);
  // Not reached: the host ends the process.
  std::abort();
}

// The picture file of the game's folder, else that of the installed game.
ImageLoadResult loadPictures(Game& g) {
  const ImageLoadResult here = loadImageSet(g.io.files, g.state.images);
  if (here != ImageLoadResult::Missing) return here;
  const std::optional<std::filesystem::path> data = installedDataFolder();
  if (!data) return here;
  return loadImageSet(DirectoryFileSystem(*data), g.state.images);
}

}  // namespace

void startUp(Game& g, Session& session, const Arguments& args) {
  // The fonts and the graphics driver are compiled into the platform, so
  // there is nothing to register that could fail.
  session.startMode = g.io.video.mode();
  session.startAttr = g.io.console.textAttr();

  if (!g.io.video.graphicsAvailable()) {
    refuse(g, session, std::string(NoGraphicsMessage) + "\nGood-Bye!", StartRefusedExitCode);
  }

  g.state.flags.battleRunning = false;
  g.state.rng.seed(session.host.seed());
  g.state.settings.turnDelay = 0;
  g.state.settings.traceOn = false;
  g.state.settings.maxBarriers = 20;
  g.state.settings.soundOn = true;
  g.state.settings.recordFile = session.host.recordFile.string();

  resetRoster(g.state);

  // Before the window shows anything: a key the loader asks for is awaited
  // on the terminal the program was started from.
  TerminalKeyboard terminal;
  // A robot named there that the game's folder lacks may be one of the
  // installed game's samples.
  std::optional<DirectoryFileSystem> samples;
  if (const std::optional<std::filesystem::path> robots = installedRobotFolder()) samples.emplace(*robots);
  applyCommandLine(g, session, args, terminal, samples ? &*samples : nullptr);

  // A picture file cut short or with a damaged record is as unusable as a
  // missing one; all refuse to start with the message and the exit code of
  // a failed start.
  switch (loadPictures(g)) {
    case ImageLoadResult::Ok:
      break;
    case ImageLoadResult::Missing:
    case ImageLoadResult::TooShort:
    case ImageLoadResult::Botched:
      refuse(g, session, ImageFileMessage, StartRefusedExitCode);
  }

  // The direction steps are a constant table; nothing to fill.
  g.io.video.setMode(VideoMode::Text);
  hideCursor(g.io);
  g.io.video.setMode(VideoMode::Graphics);
  showTitleScreen(g);
}

}  // namespace kelvors
