// The page's side of page_hooks.h: functions of the object the page makes
// the module with (Module.screenView, screen_view.js).
#include "page_hooks.h"

#include <emscripten.h>

// The pointer arrives as a byte offset into the heap, and subarray makes a view, not a copy: the
// page sees later drawing through it, so it must use or copy the frame during the call. A pitch of
// 1280 and 240 rows span 307200 bytes.
EM_JS(void, page_show_frame_js, (const void *pixels, int pitch, int width, int height), {
    Module.screenView.frame(HEAPU8.subarray(pixels, pixels + pitch * height), pitch, width, height);
});

EM_JS(void, page_launch_js, (const char *command, const char *name), {
    Module.screenView.launch(UTF8ToString(command), UTF8ToString(name));
});

EM_JS(void, page_ended_js, (int status), { Module.screenView.ended(status); });

EM_JS(int, page_pad_appeared_js, (), { return Module.screenView.padAppeared(); });

// The page's answer may be any truthy value; C++ gets exactly 1 or 0.
EM_JS(int, page_stop_asked_js, (), { return Module.screenView.stopAsked() ? 1 : 0; });

void page_show_frame(const void *pixels, int pitch, int width, int height)
{
    page_show_frame_js(pixels, pitch, width, height);
}

void page_launch(const char *command, const char *name)
{
    page_launch_js(command, name);
}

void page_ended(int status)
{
    page_ended_js(status);
}

int page_pad_appeared()
{
    return page_pad_appeared_js();
}

int page_stop_asked()
{
    return page_stop_asked_js();
}
