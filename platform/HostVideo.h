// The video adapter of the hosts: which of the two screens is shown, and
// what switching between them does to them.
#pragma once

#include "platform/PixelGraphics.h"
#include "platform/Platform.h"
#include "platform/TextConsole.h"

namespace kelvors {

class HostVideo final : public Video {
 public:
  HostVideo(TextConsole& console, PixelGraphics& graphics, bool graphicsAvailable)
      : console_(console), graphics_(graphics), available_(graphicsAvailable) {}

  bool graphicsAvailable() const override { return available_; }
  // Setting a mode does what the adapter's mode set did: entering text mode
  // clears the screen to grey on black with the whole screen as window and
  // the standard cursor; entering graphics mode clears both pages and puts
  // every graphics setting back to its default.
  void setMode(VideoMode mode) override;
  VideoMode mode() const override { return mode_; }
  // How many times a mode was set: each clears the screens.
  std::uint64_t modeSets() const { return modeSets_; }

  // The pixels of the page being shown in graphics mode.
  const std::uint8_t* shownPage() const { return graphics_.page(graphics_.visualPage()); }

 private:
  TextConsole& console_;
  PixelGraphics& graphics_;
  bool available_;
  VideoMode mode_ = VideoMode::Text;  // the program starts in text mode
  std::uint64_t modeSets_ = 0;
};

}  // namespace kelvors
