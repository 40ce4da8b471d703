// The controls the Screen view lists, from the two tables that translate
// them: each key of tavro-desktop's table, what it stands for on the
// GP2X, what it does in tavro, and the pad buttons that stand for the
// same GP2X button. One line a key, fields between tabs.
#include "key_table.h"
#include "pad_buttons.h"

#include <emscripten.h>
#include <string>

extern "C" EMSCRIPTEN_KEEPALIVE const char *screen_controls()
{
    static std::string text;
    text.clear();
    for (int i = 0; i < KEY_TABLE_SIZE; i++) {
        const KeyBinding &key = KEY_TABLE[i];
        std::string pads;
        for (int j = 0; j < PAD_TABLE_SIZE; j++) {
            if (PAD_TABLE[j].button != key.button)
                continue;
            pads += pads.empty() ? "" : ", ";
            pads += PAD_TABLE[j].name;
        }
        text += std::string(key.name) + "\t" + (pads.empty() ? "-" : pads) + "\t" + key.control + "\t" + key.does + "\n";
    }
    return text.c_str();
}
