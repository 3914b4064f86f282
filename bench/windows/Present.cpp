// present: the least a Windows program can do to show the intro's picture, the floor the Windows
// CPU benchmark measures the intro against: a 320x240 RGB565 streaming texture, changed and
// presented at every tick of the intro's timer (15 ms), through the renderer the intro picks,
// until its window is closed.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

int main() {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "present: %s\n", SDL_GetError());
        return 1;
    }
    constexpr int Width = 320, Height = 240, IntervalMs = 15;
    SDL_Window* window = SDL_CreateWindow("present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window != nullptr && renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, Width, Height) : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "present: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<std::uint16_t> pixels(Width * Height);
    std::uint64_t next = SDL_GetTicks64();
    for (std::uint16_t frame = 0;; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
        }
        // A band of the intro's colour that moves a row a frame: every upload differs.
        for (int y = 0; y < Height; ++y) {
            const std::uint16_t colour = (y + frame) % Height < 100 ? 0x4292 : 0;
            std::fill_n(pixels.begin() + y * Width, Width, colour);
        }
        SDL_UpdateTexture(texture, nullptr, pixels.data(), Width * 2);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        next += IntervalMs;
        const std::uint64_t now = SDL_GetTicks64();
        if (next > now) SDL_Delay(static_cast<std::uint32_t>(next - now));
    }
}
