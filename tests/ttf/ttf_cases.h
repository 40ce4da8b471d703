// The strings both dump programs render: the same table on the installed
// SDL_ttf and on tools/ttf.
#pragma once

#include <string>
#include <vector>

struct TextCase {
    std::string text;
    bool utf8;  // TTF_RenderUTF8_Solid and TTF_SizeUTF8, else the Latin-1 pair
};

std::vector<TextCase> text_cases();
