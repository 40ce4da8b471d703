// node device_facts.js OUT writes OUT, device_facts.mjs: what the page's
// script needs to know of the device program, the console and tavro-check,
// taken from their own headers (the console's from tavro-check's card
// room; the card's program name from the build), so
// that the page writes none of it again. Built by emcc and run by node as
// the page is made.
#include "app/browser_texts.h"
#include "card/card.h"
#include "screen/screen_drawing.h"
#include "start/start.h"

#include <cstdio>
#include <string>

// A JavaScript string literal of a plain text.
static std::string quoted(const char *text)
{
    std::string out = "\"";
    for (const char *c = text; *c != '\0'; c++) {
        if (*c == '"' || *c == '\\')
            out += '\\';
        out += *c;
    }
    return out + "\"";
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: device_facts OUT\n");
        return 2;
    }
    FILE *out = fopen(argv[1], "w");
    if (out == nullptr) {
        perror(argv[1]);
        return 1;
    }
    fprintf(out,
            "// Made by tools/web/device_facts.cpp from the device program's headers.\n"
            "export const DEVICE = Object.freeze({\n"
            "    // The program on the card, by the name the stock menu starts it by.\n"
            "    program: %s,\n"
            "    // The rules file and the font tavro opens in the folder it starts in.\n"
            "    rulesFile: %s,\n"
            "    fontFile: %s,\n"
            "    // The screen, in pixels.\n"
            "    screenWidth: %d,\n"
            "    screenHeight: %d,\n"
            "    // The console's menu, which tavro hands the console back to.\n"
            "    menuProgram: %s,\n"
            "    // Where the console mounts the card.\n"
            "    cardRoot: %s,\n"
            "});\n"
            "// What tavro-check reads.\n"
            "export const CHECK = Object.freeze({\n"
            "    // The most of the rules file worth reading, in bytes.\n"
            "    rulesReadLimit: %ld,\n"
            "});\n",
            quoted(TAVRO_CARD_PROGRAM).c_str(), quoted(RULES_FILE).c_str(), quoted(FONT_FILE).c_str(), SCREEN_WIDTH,
            SCREEN_HEIGHT, quoted(MENU_PROGRAM).c_str(), quoted(CONSOLE_CARD).c_str(), RULES_READ_LIMIT);
    return fclose(out) == 0 ? 0 : 1;
}
