// tavro-check's JSON string writer: what it writes for the bytes that
// matter, and the fuzz target's check of it on the seeds and on every
// input the fuzzer found (regressions/), in the normal builds.
#include "json_check.h"
#include "report/report.h"
#include "temp_tree.h"

#include <dirent.h>
#include <gtest/gtest.h>

namespace {

// The two strings are std::string and not C strings, because some rows hold a NUL byte in the
// middle.
struct Escape {
    const char *what;
    std::string bytes;
    std::string chars;  // between the quotes
};

TEST(JsonString, KeepsUtf8AndWritesEveryOtherByteAsASurrogate)
{
    using namespace std::string_literals;
    const Escape cases[] = {
        {"nothing", "", ""},
        {"plain ASCII", "games/a b.gpe", "games/a b.gpe"},
        {"quote and backslash", "\"\\", "\\\"\\\\"},
        {"line ends and tab", "\n\r\t", "\\n\\r\\t"},
        {"other controls and DEL", "\x01\x1f\x7f", "\\u0001\\u001f\\u007f"},
        {"NUL", "a\0b"s, "a\\u0000b"},
        {"UTF-8 of two, three and four bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a C1 control is UTF-8 like any other", "\xc2\x85", "\xc2\x85"},
        {"Latin-1", "caf\xe9.gpe", "caf\\udce9.gpe"},
        {"an overlong form", "\xc0\xaf", "\\udcc0\\udcaf"},
        {"a surrogate's own bytes", "\xed\xa0\x80", "\\udced\\udca0\\udc80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\udcf4\\udc90\\udc80\\udc80"},
        {"cut off at the end", "\xe2\x82", "\\udce2\\udc82"},
        {"cut off by ASCII", "\xe2\x82/", "\\udce2\\udc82/"},
        {"cut off by NUL", "\xc3\0\xa9"s, "\\udcc3\\u0000\\udca9"},
        {"a continuation alone, then UTF-8", "\x80\xc3\xa9", "\\udc80\xc3\xa9"},
        {"bytes that are never UTF-8", "\xff\xfe", "\\udcff\\udcfe"},
    };
    for (const Escape &c : cases) {
        SCOPED_TRACE(c.what);
        std::string chars;
        append_json_chars(&chars, c.bytes);
        EXPECT_EQ(chars, c.chars);
        // The same bytes also go through the fuzz target's check, so the table and that check have
        // to accept the same output.
        EXPECT_EQ(check_json_input(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size()), "");
    }
}

TEST(JsonString, SeedsAndFindingsKeepTheirBytes)
{
    std::vector<std::string> paths = files_in(TAVRO_FUZZ_DIR "/seeds");
    // Asserted before the regressions are added, so findings alone cannot hide an empty seed
    // directory, which would leave the loop little or nothing to check.
    ASSERT_FALSE(paths.empty()) << "no seeds in " TAVRO_FUZZ_DIR "/seeds";
    for (const std::string &path : files_in(TAVRO_FUZZ_DIR "/regressions"))
        paths.push_back(path);
    for (const std::string &path : paths) {
        std::string bytes = read_file(path);
        EXPECT_EQ(check_json_input(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), "") << path;
    }
}

}  // namespace
