#include "platform/HeadlessHost.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/BreakKey.h"
#include "platform/Snapshot.h"
#include "platform/SystemClock.h"

namespace kelvors {

bool HeadlessKeyboard::keyPressed() {
  host_.lookAtKeyboard();
  if (buffer_.empty()) {
    // An empty poll costs 1 ms, so a loop waiting for a key moves on the time that the script is
    // fed with.
    host_.clock_.delay(1);
    return false;
  }
  return true;
}

std::uint8_t HeadlessKeyboard::readKey() {
  for (;;) {
    // The loop ends with a key, or inside this call when the script is used up.
    host_.lookAtKeyboard();
    if (!buffer_.empty()) return buffer_.pop();
    host_.clock_.delay(1);
  }
}

void HeadlessSpeaker::sound(int hz) {
  tone_ = hz > 0 ? hz : 0;
  // The drawing before the change took its time first, as on the adapter.
  host_.payForDrawing();
  if (host_.recorder_) host_.recorder_->setTone(host_.nowUs(), tone_);
}

void HeadlessClock::delay(int ms) {
  host_.payForDrawing();
  host_.clock_.delay(ms);
}

TimeOfDay HeadlessClock::timeOfDay() const { return host_.clock_.timeOfDay(); }

HeadlessHost::HeadlessHost(const HostOptions& options, std::optional<KeyScript> script)
    : video_(console_, graphics_, options.graphicsAvailable),
      keyboard_(*this),
      speaker_(*this),
      gameClock_(*this),
      videoTiming_(options.videoBytesPerSecond),
      files_(options.workFolder),
      printer_(options.printerFile.value_or(options.workFolder / "KELVORS.PRN")),
      platform_{console_, graphics_, video_, keyboard_, speaker_, gameClock_, files_, printer_, out_},
      // Without a script the program ends at its first look at an empty
      // keyboard rather than waiting for keys that can never come.
      script_(script ? std::move(*script) : KeyScript{}),
      dumpFolder_(options.dumpFolder.value_or(options.workFolder)),
      seed_(options.seed.value_or(seedFromClock())),
      recorder_(openSoundRecording(options)) {
  // A save the last game could not finish leaves its temporary file.
  files_.removeStaleTemporaries();
  if (recorder_) console_.setBell([this] { recorder_->bell(nowUs()); });
  switchOffBreakKey();
  holdTermination();
}

std::int64_t HeadlessHost::nowUs() const { return static_cast<std::int64_t>(clock_.elapsedMs()) * 1000; }

void HeadlessHost::exitProgram(int code) {
  std::fflush(stdout);
  // std::exit destroys no local objects, so the recording cannot be left to the host's destructor.
  if (recorder_) recorder_->finish(nowUs());
  std::exit(code);
}

void HeadlessHost::snapshot(const std::string& name) {
  const std::string error = writeSnapshot(dumpFolder_, name, video_.mode(), console_, video_.shownPage());
  if (!error.empty()) std::cerr << "Kelvors: snapshot " << name << ": " << error << '\n';
}

void HeadlessHost::payForDrawing() {
  videoTiming_.charge(graphics_.takeMemoryTouched());
  // The virtual clock counts whole milliseconds; the rest waits for the
  // next payment.
  const std::uint64_t ms = videoTiming_.owedMicroseconds() / 1000;
  // With 2500 us owed, the clock moves 2 ms, 2000 us are paid and 500 stay owed.
  clock_.delay(static_cast<int>(ms));
  videoTiming_.pay(ms * 1000);
}

void HeadlessHost::lookAtKeyboard() {
  if (terminationRequested()) exitProgram(0);
  payForDrawing();
  script_.feed(clock_.elapsedMs(), keyboard_.buffer_, [this](const std::string& name) { snapshot(name); });
  if (keyboard_.buffer_.empty() && script_.usedUp()) {
    snapshot("end");
    exitProgram(ScriptEndExitCode);
  }
}

std::unique_ptr<Host> createHeadlessHost(const HostOptions& options) {
  return std::make_unique<HeadlessHost>(options, loadKeyScript(options));
}

}  // namespace kelvors
