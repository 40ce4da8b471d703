// tavro-check opens and draws with the font through tools/ttf: the
// program as built loads no SDL, only FreeType and the C and C++
// runtimes (readelf's list of the libraries it needs).
#include "check_run.h"
#include "child.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

static std::vector<std::string> needed_libraries(const std::string &program)
{
    ChildResult r = run_program({TAVRO_READELF, "-d", program}, "/");
    EXPECT_EQ(r.exit_code(), 0) << r.out;
    std::vector<std::string> needed;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        size_t open = line.find("(NEEDED)") == std::string::npos ? std::string::npos : line.find('[');
        if (open != std::string::npos)
            needed.push_back(line.substr(open + 1, line.find(']', open) - open - 1));
    }
    return needed;
}

TEST(CheckLibraries, TheProgramNeedsFreeTypeAndNoSdl)
{
    std::vector<std::string> needed = needed_libraries(check_binary());
    bool c_library = false, freetype = false;
    for (const std::string &library : needed) {
        EXPECT_EQ(library.find("SDL"), std::string::npos) << library;
        c_library |= library.rfind("libc.so", 0) == 0;
        freetype |= library.rfind("libfreetype.so", 0) == 0;
    }
    EXPECT_TRUE(c_library) << "readelf listed no libc: " << needed.size() << " libraries";
    EXPECT_TRUE(freetype) << "the font is not opened through FreeType";
}
