/*
 * Runs is_valid_utf8 over a table of byte strings, each with the expected result of 1 or 0. The
 * strings are passed as C strings, so a sequence cut off at the end runs into the terminating zero
 * byte, which must not count as a continuation.
 */
#include "screen/screen_drawing.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Utf8Case {
    const char *what;
    std::string bytes;
    int valid;
};

// Neighbouring rows stand on both sides of a limit: e0 9f bf would be U+07FF, which fits in two
// bytes, while e0 a0 80 is U+0800. The literal before "a" is split because the hex escape would
// otherwise take in that letter.
const Utf8Case CASES[] = {
    {"empty", "", 1},
    {"ASCII", "readme.txt", 1},
    {"DEL and controls are ASCII", "a\x7f\x01", 1},
    {"two bytes: e acute", "caf\xc3\xa9.txt", 1},
    {"Latin-1 e acute alone", "caf\xe9.txt", 0},
    {"Latin-1 i diaeresis before v", "na\xefve", 0},
    {"UTF-8 i diaeresis", "na\xc3\xafve", 1},
    {"lowest two-byte", "\xc2\x80", 1},
    {"overlong two-byte (C0)", "\xc0\xaf", 0},
    {"overlong two-byte (C1)", "\xc1\xbf", 0},
    {"three bytes: U+FFFD", "\xef\xbf\xbd", 1},
    {"lowest three-byte, U+0800", "\xe0\xa0\x80", 1},
    {"overlong three-byte", "\xe0\x9f\xbf", 0},
    {"last before the surrogates, U+D7FF", "\xed\x9f\xbf", 1},
    {"first surrogate, U+D800", "\xed\xa0\x80", 0},
    {"last surrogate, U+DFFF", "\xed\xbf\xbf", 0},
    {"four bytes: U+1F600", "\xf0\x9f\x98\x80", 1},
    {"overlong four-byte", "\xf0\x8f\xbf\xbf", 0},
    {"highest, U+10FFFF", "\xf4\x8f\xbf\xbf", 1},
    {"above U+10FFFF", "\xf4\x90\x80\x80", 0},
    {"F5 lead", "\xf5\x80\x80\x80", 0},
    {"FF byte", "\xff", 0},
    {"lone continuation", "\x80", 0},
    {"two-byte cut off at the end", "caf\xc3", 0},
    {"three-byte cut off at the end", "\xef\xbf", 0},
    {"four-byte cut off at the end", "\xf0\x9f\x98", 0},
    {"cut off before ASCII", "\xe2\x82" "a", 0},
    {"third byte no continuation", "\xe1\x80\xc0", 0},
    {"fourth byte no continuation", "\xf1\x80\x80\xc0", 0},
    {"valid then invalid", "\xc3\xa9\xe9", 0},
};

}  // namespace

TEST(IsValidUtf8, TellsUtf8FromOtherBytes)
{
    // EXPECT lets the loop go on after a failure, and what names the row that failed.
    for (const Utf8Case &c : CASES)
        EXPECT_EQ(is_valid_utf8(c.bytes.c_str()), c.valid) << c.what;
}
