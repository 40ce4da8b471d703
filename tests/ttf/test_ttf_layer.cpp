// tools/ttf against the installed SDL_ttf: the same dump program built on
// each (ttf_dump.cpp) must print the same records, from opening the font
// to every pixel of every text in ttf_cases.cpp.
#include "child.h"
#include "dump_records.h"
#include "screen_probe.h"
#include "ttf_cases.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Dumps {
    ChildResult sdl;
    ChildResult layer;
    std::vector<DumpRecord> sdl_records;
    std::vector<DumpRecord> layer_records;
};

const Dumps &dumps()
{
    static const Dumps d = [] {
        Dumps run;
        run.sdl = run_program({TTF_DUMP_SDL, vera_path()}, "/");
        run.layer = run_program({TTF_DUMP_LAYER, vera_path()}, "/");
        run.sdl_records = parse_dump(run.sdl.out);
        run.layer_records = parse_dump(run.layer.out);
        return run;
    }();
    return d;
}

// The texts at 15 points are the records whose title starts so.
bool is_text_at_15(const DumpRecord &r)
{
    return r.title.rfind("15 Text \"", 0) == 0 || r.title.rfind("15 UTF8 \"", 0) == 0;
}

const DumpRecord *find_record(const std::vector<DumpRecord> &records, const std::string &title)
{
    for (const DumpRecord &r : records)
        if (r.title == title)
            return &r;
    return nullptr;
}

}  // namespace

TEST(TtfLayer, BothDumpsPrintEveryRecord)
{
    const Dumps &d = dumps();
    ASSERT_EQ(d.sdl.exit_code(), 0) << d.sdl.out;
    ASSERT_EQ(d.layer.exit_code(), 0) << d.layer.out;
    size_t texts = 0;
    for (const DumpRecord &r : d.sdl_records)
        texts += is_text_at_15(r);
    // The table, and the one text drawn after TTF_Quit and TTF_Init.
    EXPECT_EQ(texts, text_cases().size() + 1);
    EXPECT_EQ(d.layer_records.size(), d.sdl_records.size());
}

// Guards the comparison itself: SDL_ttf's dump shows ink where there is
// a letter, and no surface for the empty text.
TEST(TtfLayer, SdlTtfsDumpShowsTheInk)
{
    const Dumps &d = dumps();
    const DumpRecord *a = find_record(d.sdl_records, "15 Text \"A\"");
    ASSERT_NE(a, nullptr);
    int ink = 0;
    for (const std::string &line : a->lines)
        if (line.rfind("blit ", 0) == 0)
            ink += static_cast<int>(std::count(line.begin(), line.end(), '#'));
    EXPECT_GT(ink, 20);
    const DumpRecord *empty = find_record(d.sdl_records, "15 Text \"\"");
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->lines.size(), 2u);
    EXPECT_EQ(empty->lines[1].rfind("no surface: ", 0), 0u);
}

// TTF_Init and TTF_Quit, the error texts of TTF_OpenFont, and the font at
// other sizes: its metrics and one line drawn.
TEST(TtfLayer, OpensSizesAndCountsAsSdlTtf)
{
    const Dumps &d = dumps();
    size_t n = std::min(d.sdl_records.size(), d.layer_records.size());
    for (size_t i = 0; i < n; ++i) {
        if (is_text_at_15(d.sdl_records[i]))
            continue;
        std::string difference = first_difference(d.sdl_records[i], d.layer_records[i]);
        EXPECT_EQ(difference, "") << "in '" << d.sdl_records[i].title << "'";
    }
}

// Every text at 15 points: its size, its surface, its pixels.
TEST(TtfLayer, DrawsEveryTextAsSdlTtf)
{
    const Dumps &d = dumps();
    size_t n = std::min(d.sdl_records.size(), d.layer_records.size());
    size_t compared = 0;
    std::vector<std::string> differing;
    std::string first;
    for (size_t i = 0; i < n; ++i) {
        if (!is_text_at_15(d.sdl_records[i]))
            continue;
        ++compared;
        std::string difference = first_difference(d.sdl_records[i], d.layer_records[i]);
        if (difference.empty())
            continue;
        if (differing.empty())
            first = "first: " + d.sdl_records[i].title + "\n  " + difference;
        differing.push_back(d.sdl_records[i].title);
    }
    std::string all;
    for (const std::string &title : differing)
        all += "\n  " + title;
    EXPECT_TRUE(differing.empty()) << differing.size() << " of " << compared << " texts differ\n"
                                   << first << "\nall:" << all;
    RecordProperty("texts_compared", static_cast<int>(compared));
    std::printf("compared %zu texts, %zu differ\n", compared, differing.size());
}
