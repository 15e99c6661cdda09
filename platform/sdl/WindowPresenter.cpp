#include "platform/sdl/WindowPresenter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "platform/Snapshot.h"

namespace kelvors {

namespace {

constexpr int ScreenPixels = ScreenWidth * ScreenHeight;

SDL_Rect sdlRect(const PixelRect& a) { return SDL_Rect{a.left, a.top, a.right - a.left + 1, a.bottom - a.top + 1}; }

}  // namespace

WindowPresenter::WindowPresenter() : frame_(ScreenPixels, 0) {}

bool WindowPresenter::open(const HostOptions& options) {
  // The largest whole multiple of 640 x 480 that fits the desktop well.
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(usable.w * 9 / 10 / 640, usable.h * 9 / 10 / 480));
  }
  // Hidden until the first picture: the command line's help and refusals
  // go to the terminal without a window flashing up.
  window_ = SDL_CreateWindow("Kelvors", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, 320, 240);
    sharp_ = options.sharpScaling;
    if (wantsAcceleration(options.renderer)) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    } else {
      // Left to itself SDL backs the window surface with a GL texture on
      // Linux; the display's own shared-memory images are what is wanted.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
  }
  // Without an accelerated renderer the picture goes straight into the
  // window's own surface.
  if (window_ == nullptr || (renderer_ == nullptr && SDL_GetWindowSurface(window_) == nullptr)) {
    close();
    return false;
  }
  return true;
}

// SDL's software path (the window's own surface) where the GL would be
// software as well, with no GPU device: creating a GL context on Mesa's
// llvmpipe costs more than every frame this game draws, and only the
// changed part of the picture is scaled and pushed. The accelerated
// renderer where there is a GPU. KELVORS_RENDERER=software or accelerated
// decides instead.
bool WindowPresenter::wantsAcceleration(HostOptions::Renderer choice) {
  if (choice != HostOptions::Renderer::Auto) return choice == HostOptions::Renderer::Accelerated;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

void WindowPresenter::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowPresenter::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool WindowPresenter::present(const std::uint8_t* screen, bool whole) {
  if (!shownYet_) SDL_ShowWindow(window_);
  shownYet_ = true;
  // The changed parts, in tiles, so that changes far apart (the main menu's
  // four corners) are scaled and pushed apart.
  std::vector<PixelRect> changed;
  if (whole) {
    if (screen != nullptr) std::memcpy(frame_.data(), screen, ScreenPixels);
    changed.push_back(PixelRect{0, 0, ScreenWidth - 1, ScreenHeight - 1});
  } else if (screen != nullptr) {
    changed = changedTiles(screen);
  }
  if (changed.empty()) return false;
  show(changed, whole);
  return true;
}

std::vector<PixelRect> WindowPresenter::changedTiles(const std::uint8_t* screen) {
  constexpr int TileWidth = 64, TileHeight = 50;
  constexpr int Across = ScreenWidth / TileWidth, Down = ScreenHeight / TileHeight;
  std::vector<PixelRect> out;
  for (int band = 0; band < Down; ++band) {
    std::array<bool, Across> dirty{};
    for (int y = band * TileHeight; y < (band + 1) * TileHeight; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * ScreenWidth;
      if (std::memcmp(screen + row, frame_.data() + row, ScreenWidth) == 0) continue;
      for (int t = 0; t < Across; ++t) {
        const std::size_t at = row + static_cast<std::size_t>(t * TileWidth);
        if (std::memcmp(screen + at, frame_.data() + at, TileWidth) == 0) continue;
        dirty[static_cast<std::size_t>(t)] = true;
        std::memcpy(frame_.data() + at, screen + at, TileWidth);
      }
    }
    // Runs of neighbouring changed tiles make one rectangle.
    for (int t = 0; t < Across; ++t) {
      if (!dirty[static_cast<std::size_t>(t)]) continue;
      int last = t;
      while (last + 1 < Across && dirty[static_cast<std::size_t>(last + 1)]) ++last;
      out.push_back(
          PixelRect{t * TileWidth, band * TileHeight, (last + 1) * TileWidth - 1, (band + 1) * TileHeight - 1});
      t = last;
    }
  }
  return out;
}

// The 640 x 350 picture fills a 4:3 area, as on a monitor of the time,
// centred in the window with black bars around it.
SDL_Rect WindowPresenter::pictureArea(int w, int h) {
  SDL_Rect dest{0, 0, w, h};
  if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
    dest.w = h * 4 / 3;
    dest.x = (w - dest.w) / 2;
  } else {
    dest.h = w * 3 / 4;
    dest.y = (h - dest.h) / 2;
  }
  return dest;
}

std::uint32_t* WindowPresenter::scaledAt(const PixelRect& area, int width) {
  return argb_.data() + static_cast<std::ptrdiff_t>(area.top) * width + area.left;
}

void WindowPresenter::show(const std::vector<PixelRect>& changed, bool whole) {
  SDL_Surface* surface = renderer_ == nullptr ? SDL_GetWindowSurface(window_) : nullptr;
  int w = 0, h = 0;
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else if (surface != nullptr) {
    w = surface->w;
    h = surface->h;
  } else {
    return;
  }
  const SDL_Rect dest = pictureArea(w, h);
  if (scaler_.resize(dest.w, dest.h, sharp_) || dest.x != shownArea_.x || dest.y != shownArea_.y) {
    whole = true;
    argb_.assign(static_cast<std::size_t>(dest.w) * static_cast<std::size_t>(dest.h), 0);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  shownArea_ = dest;
  std::vector<PixelRect> areas;
  if (whole) {
    areas.push_back(PixelRect{0, 0, dest.w - 1, dest.h - 1});
  } else {
    for (const PixelRect& c : changed) {
      const PixelRect area = scaler_.reach(c);
      if (!area.empty()) areas.push_back(area);
    }
  }
  if (areas.empty()) return;
  for (const PixelRect& area : areas) scaler_.scale(frame_.data(), area, argb_.data(), dest.w);
  if (renderer_ != nullptr) {
    pushToTexture(std::move(areas), dest);
  } else {
    pushToSurface(surface, areas, dest, whole);
  }
}

void WindowPresenter::pushToTexture(std::vector<PixelRect> areas, const SDL_Rect& dest) {
  if (texture_ == nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, dest.w, dest.h);
    if (texture_ == nullptr) return;
    areas.assign(1, PixelRect{0, 0, dest.w - 1, dest.h - 1});
  }
  for (const PixelRect& a : areas) {
    const SDL_Rect r = sdlRect(a);
    SDL_UpdateTexture(texture_, &r, scaledAt(a, dest.w), dest.w * 4);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

// The window's surface keeps what it showed: only the changed parts are
// copied in and pushed to the display.
void WindowPresenter::pushToSurface(SDL_Surface* surface, const std::vector<PixelRect>& areas, const SDL_Rect& dest,
                                    bool whole) {
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  std::vector<SDL_Rect> pushed;
  for (const PixelRect& a : areas) {
    const SDL_Rect r = sdlRect(a);
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(scaledAt(a, dest.w), r.w, r.h, 32, dest.w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (source == nullptr) continue;
    SDL_Rect target{dest.x + r.x, dest.y + r.y, r.w, r.h};
    SDL_BlitSurface(source, nullptr, surface, &target);
    SDL_FreeSurface(source);
    pushed.push_back(SDL_Rect{dest.x + r.x, dest.y + r.y, r.w, r.h});
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!pushed.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, pushed.data(), static_cast<int>(pushed.size()));
  }
}

}  // namespace kelvors
