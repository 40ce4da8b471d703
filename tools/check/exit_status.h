// tavro-check's exit status.
#pragma once

const int EXIT_CLEAN = 0;     // no warnings (notes do not count)
const int EXIT_WARNINGS = 1;
const int EXIT_UNUSABLE = 2;  // START, or an argument, cannot be used
