/*
 * Holds the one set of options, at its defaults until main changes it.
 */
#include "desktop_options.h"

DesktopOptions desktop_options;
