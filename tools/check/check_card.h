// The check itself, standing in START: the start files, the rules, the
// walk over TREE and the rules weighed against it, printed as one report.
#pragma once

#include "options.h"

// The exit status: EXIT_WARNINGS with any warning, else EXIT_CLEAN.
int check_card(const CheckPlaces &places);
