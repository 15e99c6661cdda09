// The machine the game runs on, chosen from outside:
//
//   KELVORS_HOST=headless   no window, no sound, a virtual clock (default: the SDL2 window)
//   KELVORS_SEED=<n>        the seed of the program's random generator (default: from the clock)
//   KELVORS_PRINTER=<file>  where the printer writes (default: KELVORS.PRN in the current folder)
//   KELVORS_DUMP=<folder>   where snapshots go (default: the current folder)
//   KELVORS_KEYS=<file>     a key script fed into the keyboard (see platform/KeyScript.h)
//   KELVORS_DESKTOP=1       work in the player's own robot folder (see platform/InstallFolders.h)
//   KELVORS_VIDEO_SPEED=<KB/s> how fast the emulated adapter draws, or "max" (see platform/VideoTiming.h)
//   KELVORS_SCALE=sharp     whole-pixel scaling in the window instead of smoothed (SDL host)
//   KELVORS_RENDERER=...    "software" or "accelerated" presenting in the window (SDL host)
//   KELVORS_SOUND_WAV=<file> everything the speaker plays, written to a WAV file (see platform/SoundRecorder.h)
//   KELVORS_RECORD=<file>   keep every battle fought as a replay file for kelvors-replay
//
// When a key script is used up and the program looks at an empty keyboard,
// the host writes the snapshot "end" and ends the program with exit code 3.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/KeyScript.h"
#include "platform/Platform.h"
#include "platform/SoundRecorder.h"
#include "platform/VideoTiming.h"

namespace kelvors {

// Exit code of a program whose key script ran out.
inline constexpr int ScriptEndExitCode = 3;
// Exit code when the outside control itself is wrong (an unknown host, a
// bad seed, a key script that cannot be read or parsed).
inline constexpr int HostSetupExitCode = 2;

struct HostOptions {
  // The game's current folder: its files, and the default place of the
  // printer file and the snapshots.
  std::filesystem::path workFolder = ".";
  // The key script: a file, or else lines given here. Without either the
  // headless host ends the program at its first look at an empty keyboard.
  std::optional<std::filesystem::path> keysFile;
  std::vector<std::string> keyLines;
  std::optional<std::filesystem::path> dumpFolder;   // default: workFolder
  std::optional<std::filesystem::path> printerFile;  // default: workFolder / "KELVORS.PRN"
  std::optional<std::uint32_t> seed;                 // default: from the clock
  std::optional<std::filesystem::path> soundFile;    // the WAV recording, if any
  // The headless host can pretend to lack the graphics adapter.
  bool graphicsAvailable = true;
  // Bytes of video memory the adapter draws a second; 0 draws at once.
  std::uint32_t videoBytesPerSecond = DefaultVideoBytesPerSecond;
  // The window: nearest-neighbour scaling instead of even scaling, and how
  // it is drawn (Auto: accelerated only where there is a GPU).
  bool sharpScaling = false;
  enum class Renderer : std::uint8_t { Auto, Software, Accelerated } renderer = Renderer::Auto;
  // Where the game keeps the replay of the battle last fought; empty for
  // nowhere.
  std::filesystem::path recordFile;
};

class Host {
 public:
  virtual ~Host();
  virtual Platform& platform() = 0;
  // The seed for the program's one random generator.
  virtual std::uint32_t seed() const = 0;
  // Closes the window and the sound and ends the process with `code`.
  [[noreturn]] virtual void exitProgram(int code) = 0;

  // The replay file the options name (HostOptions::recordFile).
  std::filesystem::path recordFile;
};

// The options the environment variables above give. Writes a message to
// standard error and ends the process with HostSetupExitCode when one of
// them is malformed.
HostOptions hostOptionsFromEnvironment();

// The host KELVORS_HOST asks for, set up from the environment. The SDL host
// never fails for want of a display: it then reports no graphics adapter and
// writes its output to standard output, so the game can refuse to start.
// Defined with the SDL host; programs that call it link kelvors_sdl.
std::unique_ptr<Host> createHost();

// The headless host: no window, no audio, a virtual clock. Every delay
// returns at once and advances the clock; an empty keyboard poll advances
// it by 1 ms; drawing advances it by the time the adapter took. Ends the process with HostSetupExitCode when the key
// script cannot be read or parsed.
std::unique_ptr<Host> createHeadlessHost(const HostOptions& options);

// For the hosts: the key script the options name, nothing when they name
// none. A script that cannot be read or parsed ends the process as above.
std::optional<KeyScript> loadKeyScript(const HostOptions& options);
// For the hosts: the recording of the speaker the options ask for, nothing
// when they ask for none. A file that cannot be made ends the process with
// HostSetupExitCode.
std::unique_ptr<SoundRecorder> openSoundRecording(const HostOptions& options);
// Standard output of the process, written at once.
class StdOutput final : public ProcessOutput {
 public:
  void write(std::string_view text) override;
};

}  // namespace kelvors
