// The names of the start files and the texts tavro prints that others
// (tavro-check) quote: kept here once, so that what is predicted cannot
// drift from what the browser does. Includes nothing of the project.
#pragma once

// Opened by their bare names, before anything changes the working
// directory: both are taken from the folder tavro starts in.
const char FONT_FILE[] = "Vera.ttf";
const char RULES_FILE[] = "tavro.conf";

// Printed when "." cannot be opened or its path cannot be read.
const char READ_ERROR_MESSAGE[] = "Error reading working directory.";
// Printed just before a launch, with the command path and the entry name.
const char EXEC_LINE_FORMAT[] = "Exec: %s %s\n";
