// The names of the start files, the menu, and the texts tavro prints that
// others (tavro-check, the web page) quote: kept here once, so that what is predicted cannot
// drift from what the browser does. Includes nothing of the project.
#pragma once

// Opened by their bare names, before anything changes the working
// directory: both are taken from the folder tavro starts in.
const char FONT_FILE[] = "Vera.ttf";
const char RULES_FILE[] = "tavro.conf";

// The console's menu, which tavro hands the console back to on Start.
const char MENU_PROGRAM[] = "/usr/gp2x/gp2xmenu";

// Printed when "." cannot be opened or its path cannot be read.
const char READ_ERROR_MESSAGE[] = "Error reading working directory.";
// Printed just before a launch, with the command path and the entry name.
const char EXEC_LINE_FORMAT[] = "Exec: %s %s\n";
