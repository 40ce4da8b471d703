// tavro-check --fix and --diff: START's tavro.conf mended where the
// remedy is sure, the change shown as a diff, written so that no fault
// loses the old file (--fix), and the card checked with the result.
#pragma once

#include "cli/cli.h"

// Standing in START, printing to `out`: the exit status, EXIT_CLEAN or
// EXIT_WARNINGS from the check with the fixed file, EXIT_UNUSABLE when
// the write (or, for --diff, the folder to check in) failed or was
// refused.
int fix_card(const CheckPlaces &places, int mode, ReportOut *out);
