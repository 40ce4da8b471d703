#include "web_surfaces.h"

int SDL_SetColorKey(SDL_Surface *surface, SDL_KeyFlag flag, Uint32 key)
{
    if ((flag & SDL_SRCCOLORKEY) != 0) {
        surface->flags |= SDL_SRCCOLORKEY;
        surface->map->keyed = 1;
        surface->map->colour_key = key;
    } else {
        surface->flags &= ~static_cast<Uint32>(SDL_SRCCOLORKEY);
        surface->map->keyed = 0;
        surface->map->colour_key = 0;
    }
    return 0;
}

namespace {

// Each pixel of the source rectangle that is not the colour key, in the
// destination's format. Both rectangles are already clipped.
void copy_pixels(SDL_Surface *src, const SDL_Rect &from, SDL_Surface *dst, int to_x, int to_y)
{
    const SDL_BlitMap *map = src->map;
    for (int y = 0; y < from.h; y++) {
        for (int x = 0; x < from.w; x++) {
            Uint32 pixel = read_pixel(src, from.x + x, from.y + y);
            if (map->keyed && pixel == map->colour_key)
                continue;
            SDL_Color c = pixel_colour(src->format, pixel);
            write_pixel(dst, to_x + x, to_y + y, SDL_MapRGB(dst->format, c.r, c.g, c.b));
        }
    }
}

}  // namespace

// SDL 1.2's clipping: the source rectangle cut to the source, then the
// destination cut to its clip rectangle, the source moved along; the
// destination rectangle's w and h are ignored and set to what was drawn.
int SDL_UpperBlit(SDL_Surface *src, SDL_RectIn *srcrect, SDL_Surface *dst, SDL_Rect *dstrect)
{
    if (src == nullptr || dst == nullptr) {
        SDL_SetError("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    if (src->locked || dst->locked) {
        SDL_SetError("Surfaces must not be locked during blit");
        return -1;
    }
    SDL_Rect whole = {0, 0, 0, 0};
    if (dstrect == nullptr)
        dstrect = &whole;
    int srcx = 0, srcy = 0, w = src->w, h = src->h;
    if (srcrect != nullptr) {
        srcx = srcrect->x;
        w = srcrect->w;
        if (srcx < 0) {
            w += srcx;
            dstrect->x -= srcx;
            srcx = 0;
        }
        if (src->w - srcx < w)
            w = src->w - srcx;
        srcy = srcrect->y;
        h = srcrect->h;
        if (srcy < 0) {
            h += srcy;
            dstrect->y -= srcy;
            srcy = 0;
        }
        if (src->h - srcy < h)
            h = src->h - srcy;
    }
    const SDL_Rect &clip = dst->clip_rect;
    int dx = clip.x - dstrect->x;
    if (dx > 0) {
        w -= dx;
        dstrect->x += dx;
        srcx += dx;
    }
    dx = dstrect->x + w - clip.x - clip.w;
    if (dx > 0)
        w -= dx;
    int dy = clip.y - dstrect->y;
    if (dy > 0) {
        h -= dy;
        dstrect->y += dy;
        srcy += dy;
    }
    dy = dstrect->y + h - clip.y - clip.h;
    if (dy > 0)
        h -= dy;
    if (w <= 0 || h <= 0) {
        dstrect->w = dstrect->h = 0;
        return 0;
    }
    // Set one by one: SDL 1.2's rectangles hold 16 bits.
    SDL_Rect from = whole;
    from.x = srcx;
    from.y = srcy;
    from.w = w;
    from.h = h;
    dstrect->w = w;
    dstrect->h = h;
    copy_pixels(src, from, dst, dstrect->x, dstrect->y);
    return 0;
}
