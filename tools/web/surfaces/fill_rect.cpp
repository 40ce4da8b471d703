#include "web_surfaces.h"

#include <algorithm>

// The rectangle cut to the surface's clip rectangle, as SDL 1.2 fills
// it; no rectangle is the whole clip rectangle.
int SDL_FillRect(SDL_Surface *dst, SDL_RectIn *rect, Uint32 color)
{
    const SDL_Rect &clip = dst->clip_rect;
    SDL_Rect area = rect != nullptr ? *rect : clip;
    int left = std::max(area.x, clip.x);
    int top = std::max(area.y, clip.y);
    int right = std::min(area.x + area.w, clip.x + clip.w);
    int bottom = std::min(area.y + area.h, clip.y + clip.h);
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            write_pixel(dst, x, y, color);
    return 0;
}
