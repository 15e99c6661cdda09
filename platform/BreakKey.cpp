#include "platform/BreakKey.h"

#include <csignal>

namespace kelvors {

namespace {

volatile std::sig_atomic_t terminationFlag = 0;

extern "C" void markTermination(int) { terminationFlag = 1; }

}  // namespace

void switchOffBreakKey() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, nullptr);
}

void holdTermination() {
  struct sigaction hold {};
  hold.sa_handler = markTermination;
  sigemptyset(&hold.sa_mask);
  sigaction(SIGTERM, &hold, nullptr);
}

bool terminationRequested() { return terminationFlag != 0; }

}  // namespace kelvors
