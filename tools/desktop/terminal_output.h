// tavro-desktop prints names from the card (the device's "Exec:" line, a
// launcher that cannot start): on a terminal, a name holding escape
// sequences could clear the screen, retitle the window or overwrite a
// line with another. There each line is written as tavro-check shows
// names, every control byte escaped, the line end kept. A pipe or a file
// gets the bytes as they are.
#pragma once

// stdout and stderr, each where it is a terminal, replaced by a stream
// that escapes what is written to it. Before anything is printed.
void escape_terminal_output();
