/*
 * Resets the screen being entered, even when its mode is already set, and leaves the other one
 * alone.
 */
#include "platform/HostVideo.h"

namespace kelvors {

void HostVideo::setMode(VideoMode mode) {
  mode_ = mode;
  ++modeSets_;
  if (mode == VideoMode::Text) {
    console_.window(1, 1, TextConsole::Cols, TextConsole::Rows);
    console_.cells().fill(Cell{});
    console_.setTextAttr(0x07);
    console_.gotoXY(1, 1);
    console_.setCursorShape(CursorShape{});
  } else {
    // Assigned in place, so references to graphics_ stay valid.
    graphics_ = PixelGraphics{};
  }
}

}  // namespace kelvors
