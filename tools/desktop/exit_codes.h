// tavro-desktop's own exit statuses, before the browser starts. After
// that it exits as the console's main returns: 0 when the browser is
// left, since a PC has no stock menu to hand over to.
#pragma once

// A wrong option or argument; the usage line follows the reason.
const int EXIT_USAGE = 2;
// A start that cannot go on: DIR cannot be entered, no font, no display,
// a tavro.conf that the browser would wait on.
// The same number as a wrong option: the man page and the README give 2
// for both.
const int EXIT_START = 2;
