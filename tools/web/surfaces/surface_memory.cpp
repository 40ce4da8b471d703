/*
 * Creates, locks and frees software surfaces of 8 or 32 bits a pixel. A surface owns its pixels,
 * its format (with a palette at 8 bits) and a blit map that holds the colour key, each a separate
 * zeroed block. Creation allocates them all and then checks once, so one cleanup serves every
 * failed allocation. SDL_FreeSurface releases them when the reference count runs out.
 */
#include "web_surfaces.h"

#include <cstdlib>

namespace {

// A mask's shift, and how many of a colour's 8 bits it loses.
void mask_shift_loss(Uint32 mask, Uint8 *shift, Uint8 *loss)
{
    int s = 0;
    int bits = 0;
    // The search for the lowest set bit would not end on a zero mask, which instead gives shift 0
    // and loss 8. 0x0000FF00 gives shift 8 and loss 0; 0xF800 gives shift 11 and loss 3.
    if (mask != 0) {
        while (((mask >> s) & 1) == 0)
            s++;
        // The bound of 32 stops a mask that reaches the top bit, such as 0xFF000000, from being
        // shifted by its full width.
        while (s + bits < 32 && ((mask >> (s + bits)) & 1) != 0)
            bits++;
    }
    *shift = static_cast<Uint8>(s);
    *loss = static_cast<Uint8>(bits >= 8 ? 0 : 8 - bits);
}

SDL_PixelFormat *new_format(int depth, Uint32 r, Uint32 g, Uint32 b, Uint32 a)
{
    SDL_PixelFormat *format = static_cast<SDL_PixelFormat *>(calloc(1, sizeof(SDL_PixelFormat)));
    if (format == nullptr)
        return nullptr;
    format->BitsPerPixel = static_cast<Uint8>(depth);
    format->BytesPerPixel = static_cast<Uint8>(depth / 8);
#if TAVRO_SDL_COUNTS_FORMATS
    format->refcount = 1;
#endif
    // The masks passed in are ignored at this depth and stay zero. A non-null palette is what
    // tells the pixel functions that pixels are indexes.
    if (depth == 8) {
        // 256 colours, all black until set, as SDL 1.2 makes them.
        SDL_Palette *palette = static_cast<SDL_Palette *>(calloc(1, sizeof(SDL_Palette)));
        SDL_Color *colours = static_cast<SDL_Color *>(calloc(256, sizeof(SDL_Color)));
        if (palette == nullptr || colours == nullptr) {
            free(palette);
            free(colours);
            free(format);
            return nullptr;
        }
        palette->ncolors = 256;
        palette->colors = colours;
#if TAVRO_SDL_COUNTS_FORMATS
        palette->refcount = 1;
#endif
        format->palette = palette;
        return format;
    }
    // A 32-bit surface without masks is SDL 1.2's default XRGB.
    if (r == 0 && g == 0 && b == 0) {
        r = 0x00FF0000;
        g = 0x0000FF00;
        b = 0x000000FF;
    }
    format->Rmask = r;
    format->Gmask = g;
    format->Bmask = b;
    format->Amask = a;
    mask_shift_loss(r, &format->Rshift, &format->Rloss);
    mask_shift_loss(g, &format->Gshift, &format->Gloss);
    mask_shift_loss(b, &format->Bshift, &format->Bloss);
    mask_shift_loss(a, &format->Ashift, &format->Aloss);
    if (a == 0)
        format->Aloss = 8;
    return format;
}

void free_format(SDL_PixelFormat *format)
{
    if (format == nullptr)
        return;
    // A 32-bit format has no palette to look into.
    if (format->palette != nullptr)
        free(format->palette->colors);
    free(format->palette);
    free(format);
}

}  // namespace

SDL_Surface *SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 Rmask, Uint32 Gmask,
                                  Uint32 Bmask, Uint32 Amask)
{
    // read_pixel and write_pixel treat every depth but 8 as 4 bytes a pixel, so a 16-bit surface
    // would be overrun.
    if (depth != 8 && depth != 32) {
        SDL_SetError("Unsupported surface depth %d (the page draws at 8 and 32 bits)", depth);
        return nullptr;
    }
    if (width < 0 || height < 0) {
        SDL_SetError("Invalid surface size %dx%d", width, height);
        return nullptr;
    }
    SDL_Surface *surface = static_cast<SDL_Surface *>(calloc(1, sizeof(SDL_Surface)));
    SDL_BlitMap *map = static_cast<SDL_BlitMap *>(calloc(1, sizeof(SDL_BlitMap)));
    SDL_PixelFormat *format = new_format(depth, Rmask, Gmask, Bmask, Amask);
    // Rows start on 4-byte boundaries, as SDL 1.2 lays them out.
    int pitch = (width * (depth / 8) + 3) & ~3;
    // The extra byte keeps the request above zero for an empty surface, where calloc might return
    // null and look like a failure. At 8 bits, 5 pixels by 10 rows have a pitch of 8 and take 81
    // bytes.
    void *pixels = calloc(static_cast<size_t>(pitch) * static_cast<size_t>(height) + 1, 1);
    if (surface == nullptr || map == nullptr || format == nullptr || pixels == nullptr) {
        free(surface);
        free(map);
        free_format(format);
        free(pixels);
        SDL_SetError("Out of memory");
        return nullptr;
    }
    // The new map holds no key, so the flag is left off until SDL_SetColorKey sets both together.
    surface->flags = flags & ~static_cast<Uint32>(SDL_SRCCOLORKEY);
    surface->format = format;
    surface->w = width;
    surface->h = height;
    surface->pitch = pitch;
    surface->pixels = pixels;
    // The clip rectangle starts as the whole surface; its x and y are already 0 from calloc.
    surface->clip_rect.w = width;
    surface->clip_rect.h = height;
    surface->map = map;
    surface->refcount = 1;
    return surface;
}

void SDL_FreeSurface(SDL_Surface *surface)
{
    // A count of 2 drops to 1 and the surface stays; a new surface's count of 1 drops to 0 and it
    // is freed.
    if (surface == nullptr || --surface->refcount > 0)
        return;
    free(surface->pixels);
    free_format(surface->format);
    free(surface->map);
    free(surface);
}

// Software surfaces: the pixels are always there. The count only keeps a
// blit off a surface that is being written.
int SDL_LockSurface(SDL_Surface *surface)
{
    // Locks nest: each needs its own unlock before SDL_UpperBlit accepts the surface again.
    surface->locked++;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface *surface)
{
    // An unlock too many is ignored, as a negative count would also read as locked.
    if (surface->locked > 0)
        surface->locked--;
}
