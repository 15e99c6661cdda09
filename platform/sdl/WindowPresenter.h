// The window and what it shows: the 640 x 350 screen scaled into a 4:3 area
// of a resizable window, with only the changed parts scaled and pushed.
// The host decides when to present and which screen (text or graphics).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/Host.h"
#include "platform/PixelGraphics.h"
#include "platform/ScreenScaler.h"

namespace kelvors {

class WindowPresenter {
 public:
  WindowPresenter();
  ~WindowPresenter() { close(); }
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Opens the window, hidden until its first picture, once SDL's video is
  // up; false when it cannot be drawn into.
  bool open(const HostOptions& options);
  // Before SDL shuts down; safe to call again.
  void close();
  bool shownYet() const { return shownYet_; }
  void toggleFullScreen();
  // Shows `screen` (a palette index a pixel), or with nullptr what is shown
  // already: only the parts that differ, or all of it when `whole`. Says
  // whether anything was pushed to the window.
  bool present(const std::uint8_t* screen, bool whole);

 private:
  static bool wantsAcceleration(HostOptions::Renderer choice);
  // Copies what differs of `screen` into frame_, and says where, in tiles.
  std::vector<PixelRect> changedTiles(const std::uint8_t* screen);
  // Scales the changed parts of the screen (or all of it) into the window.
  void show(const std::vector<PixelRect>& changed, bool whole);
  // The 4:3 area of a window of w x h pixels.
  static SDL_Rect pictureArea(int w, int h);
  void pushToTexture(std::vector<PixelRect> areas, const SDL_Rect& dest);
  void pushToSurface(SDL_Surface* surface, const std::vector<PixelRect>& areas, const SDL_Rect& dest, bool whole);
  std::uint32_t* scaledAt(const PixelRect& area, int width);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the scaled picture, with an accelerated renderer
  bool sharp_ = false;              // KELVORS_SCALE=sharp: nearest neighbour straight to the window
  bool shownYet_ = false;

  std::vector<std::uint8_t> frame_;  // what the window shows
  ScreenScaler scaler_;
  std::vector<std::uint32_t> argb_;  // the 4:3 area, scaled
  SDL_Rect shownArea_{};
};

}  // namespace kelvors
