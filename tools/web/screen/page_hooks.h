// Where the device program in the page meets the page's script
// (screen_view.js), which hands each of these to the Screen view.
#pragma once

#include <SDL.h>

// A frame of the 320x240 screen, 32-bit XRGB rows of `pitch` bytes.
void page_show_frame(const void *pixels, int pitch, int width, int height);
// What tavro would start now: the command and the entry's name.
void page_launch(const char *command, const char *name);
// tavro's main returned: it handed the console to the menu.
void page_ended(int status);
// The index of a gamepad that appeared since the last call, or -1.
int page_pad_appeared();
// 1 once the page wants this run to end (a new card, or leaving).
int page_stop_asked();

// The screen as tavro last showed it goes to the page, if it changed
// since it last went (screen_io.cpp).
void present_screen();
