// Where the card is on the console.
#pragma once

const char *const CONSOLE_CARD = "/mnt/sd";
