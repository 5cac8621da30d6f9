// The sprite benchmark on SDL2's own 2D renderer, as an SDL game would write
// it: one texture, its colour modulation set per sprite, one SDL_RenderCopy
// each, and the text from a texture of the font's glyphs. Batching is asked
// for (SDL leaves it off when a program names its render driver).
//
// Usage: bunnymark-sdl --driver opengl|opengles2 --count N [--seconds S] [--shot FILE]
#include <SDL.h>

#include <cstdio>

#include "tools/bunnymark/workload.h"

namespace {

SDL_Texture* MakeTexture(SDL_Renderer* renderer, const std::vector<uint8_t>& rgba, int width,
                         int height) {
  // ABGR8888 is R, G, B, A in memory on a little-endian machine.
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, rgba.data(), width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

}  // namespace

int main(int argc, char** argv) {
  const bunnymark::Options options = bunnymark::ParseOptions(argc, argv, "bunnymark-sdl");
  if (options.driver != "opengl" && options.driver != "opengles2") {
    std::fprintf(stderr, "bunnymark-sdl: --driver opengl or opengles2\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, options.driver.c_str());
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bunnymark-sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("bunnymark-sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       bunnymark::kWidth, bunnymark::kHeight, 0);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_RendererInfo info{};
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || options.driver != info.name) {
    std::fprintf(stderr, "bunnymark-sdl: no %s renderer: %s\n", options.driver.c_str(),
                 SDL_GetError());
    return 1;
  }
  SDL_Texture* sprite = MakeTexture(renderer, bunnymark::SpritePixels(), bunnymark::kSpriteSize,
                                    bunnymark::kSpriteSize);
  SDL_Texture* font =
      MakeTexture(renderer, bunnymark::FontStripPixels(),
                  bunnymark::kGlyphCount * bunnymark::kGlyphWidth, bunnymark::kGlyphHeight);
  if (!sprite || !font) {
    std::fprintf(stderr, "bunnymark-sdl: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<bunnymark::Sprite> sprites = bunnymark::MakeSprites(options.count);
  const std::string label = bunnymark::Label(options.count);
  bunnymark::Meter meter(options);
  while (!meter.Done()) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {}
    SDL_SetRenderDrawColor(renderer, bunnymark::kClearRed, bunnymark::kClearGreen,
                           bunnymark::kClearBlue, 255);
    SDL_RenderClear(renderer);
    for (const bunnymark::Sprite& s : sprites) {
      SDL_SetTextureColorMod(sprite, s.red, s.green, s.blue);
      const SDL_Rect to{s.x, s.y, bunnymark::kSpriteSize, bunnymark::kSpriteSize};
      SDL_RenderCopy(renderer, sprite, nullptr, &to);
    }
    int x = bunnymark::kTextX;
    for (const char c : label) {
      const SDL_Rect from{(c - bunnymark::kFirstGlyph) * bunnymark::kGlyphWidth, 0,
                          bunnymark::kGlyphWidth, bunnymark::kGlyphHeight};
      const SDL_Rect to{x, bunnymark::kTextY, bunnymark::kGlyphWidth, bunnymark::kGlyphHeight};
      SDL_RenderCopy(renderer, font, &from, &to);
      x += bunnymark::kGlyphWidth;
    }
    if (meter.ShotFrame() && !options.shot.empty()) {
      std::vector<uint8_t> rgba(static_cast<size_t>(bunnymark::kWidth) * bunnymark::kHeight * 4);
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(),
                           bunnymark::kWidth * 4);
      bunnymark::WriteShot(options.shot, rgba.data(), bunnymark::kWidth, bunnymark::kHeight, false);
    }
    SDL_RenderPresent(renderer);
    bunnymark::Step(sprites);
    meter.Frame();
  }
  meter.Print(("sdl-" + options.driver).c_str());
  SDL_Quit();
  return 0;
}
