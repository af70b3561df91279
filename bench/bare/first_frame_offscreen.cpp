// The least a headless start can do: make the game's offscreen target (a 1080x1920 surface
// with a software renderer) and draw one cleared frame into it. scripts/bench times this,
// to its first frame and to its exit, beside the game's own headless start.
#include <SDL.h>

#include <cstdio>

#include "first_frame_signal.h"

int main() {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "first_frame_offscreen: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SayFirstFrameShown();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
}
