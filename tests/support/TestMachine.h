// The machine the in-process tests run the game on: the nine services of a
// Platform made once. It has a real text console and a scripted keyboard,
// and quiet services for the rest: no picture, no sound, a clock that never
// waits, no files, no printer, no output. A test that needs to see one of
// them (a drawing page, the tones played, a folder of files) swaps its own
// in when the machine is made; the machine's own stays unused then.
//
//     RecordingSpeaker speaker;
//     TestMachine machine{{.emptyKey = key::Esc, .speaker = &speaker}};
//     Game game{state, machine.io};
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/NullServices.h"
#include "platform/Platform.h"
#include "tests/support/ScriptedKeyboard.h"

namespace kelvors::testing {

class TestMachine {
 public:
  struct Setup {
    // What a read of an empty keyboard answers (ScriptedKeyboard).
    std::uint8_t emptyKey = key::Enter;
    // The screen's mode before the code under test sets one.
    VideoMode mode = VideoMode::Graphics;
    // Services of the test's own in place of the machine's; a null one
    // keeps the machine's. Each must outlive the machine.
    Graphics* graphics = nullptr;
    Speaker* speaker = nullptr;
    Clock* clock = nullptr;
    FileSystem* files = nullptr;
    Printer* printer = nullptr;
    ProcessOutput* out = nullptr;
  };

  TestMachine() : TestMachine(Setup{}) {}
  explicit TestMachine(const Setup& setup)
      : keyboard(setup.emptyKey),
        video(setup.mode),
        io{console,
           pick(setup.graphics, quietGraphics),
           video,
           keyboard,
           pick(setup.speaker, quietSpeaker),
           pick(setup.clock, virtualClock),
           pick(setup.files, noFiles),
           pick(setup.printer, quietPrinter),
           pick(setup.out, quietOut)} {}
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  // The machine's own quiet services, in the Platform unless swapped out.
  NullGraphics quietGraphics;
  NullSpeaker quietSpeaker;
  VirtualClock virtualClock;
  NullFileSystem noFiles;
  NullPrinter quietPrinter;
  NullOutput quietOut;

  TextConsole console;
  ScriptedKeyboard keyboard;
  NullVideo video;
  // What the game code is handed: the services in use.
  Platform io;

 private:
  template <class Service, class Own>
  static Service& pick(Service* swapped, Own& own) {
    return swapped != nullptr ? *swapped : static_cast<Service&>(own);
  }
};

// The same machine with one service in place of its own, for a test that
// runs a part of the game on another clock, file system, ... than the rest:
//     Platform timed = swapIn(machine.io, virtualClock);
template <class Service>
Platform swapIn(const Platform& io, Service& service) {
  const Platform& p = io;
  if constexpr (std::is_base_of_v<Graphics, Service>) {
    return Platform{p.console, service, p.video, p.keyboard, p.speaker, p.clock, p.files, p.printer, p.out};
  } else if constexpr (std::is_base_of_v<Speaker, Service>) {
    return Platform{p.console, p.graphics, p.video, p.keyboard, service, p.clock, p.files, p.printer, p.out};
  } else if constexpr (std::is_base_of_v<Clock, Service>) {
    return Platform{p.console, p.graphics, p.video, p.keyboard, p.speaker, service, p.files, p.printer, p.out};
  } else if constexpr (std::is_base_of_v<FileSystem, Service>) {
    return Platform{p.console, p.graphics, p.video, p.keyboard, p.speaker, p.clock, service, p.printer, p.out};
  } else if constexpr (std::is_base_of_v<Printer, Service>) {
    return Platform{p.console, p.graphics, p.video, p.keyboard, p.speaker, p.clock, p.files, service, p.out};
  } else {
    static_assert(std::is_base_of_v<ProcessOutput, Service>, "a service the machine can swap");
    return Platform{p.console, p.graphics, p.video, p.keyboard, p.speaker, p.clock, p.files, p.printer, service};
  }
}

}  // namespace kelvors::testing
