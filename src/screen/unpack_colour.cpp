#include "screen_drawing.h"

// By shifts rather than a memory copy, so the byte order of the CPU
// cannot swap red and blue.
SDL_Color unpack_colour(uint32_t packed)
{
    SDL_Color colour;
    colour.r = static_cast<Uint8>(packed & 0xFF);
    colour.g = static_cast<Uint8>((packed >> 8) & 0xFF);
    colour.b = static_cast<Uint8>((packed >> 16) & 0xFF);
    colour.unused = 0;
    return colour;
}
