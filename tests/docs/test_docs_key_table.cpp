// The keys as the README and the man page give them, held to the key
// table that tavro-desktop translates by and prints with --help.
#include "doc_text.h"
#include "key_table.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace {

// One key with what its row says of it. readme_keys and man_keys both produce these, so
// key_problems can judge either document in the same way.
struct DocumentedKey {
    std::string key;
    int button;  // -1 where the document gives none
    std::string control;
};

// Compared with the whole trimmed line, so a column renamed in the README ends in table_rows' "no
// table" error until this string is changed too.
const char README_HEADER[] = "| Key | Button | GP2X control |";

// The README's table, found by its header row. A row may stand for
// several keys (slots_of); "Enter, keypad Enter" share one slot.
std::vector<DocumentedKey> readme_keys(const std::string &readme, std::string *error)
{
    std::vector<DocumentedKey> keys;
    for (const std::string &row : table_rows(readme, README_HEADER, error)) {
        std::vector<std::string> cells = cells_of(row);
        if (cells.size() != 3) {
            *error = "not three cells: " + row;
            return {};
        }
        // Controls alone go through slots_of, which completes shortened ones: "Up / Down", "0 / 4"
        // and "stick up / down" become Up, 0, stick up and Down, 4, stick down.
        std::vector<std::string> slots = split(cells[0], " / "), buttons = split(cells[1], " / "),
                                 controls = slots_of(cells[2]);
        // The loop below indexes all three lists with one counter, so unequal lengths must be
        // turned away first.
        if (buttons.size() != slots.size() || controls.size() != slots.size()) {
            *error = "keys, buttons and controls do not pair up: " + row;
            return {};
        }
        for (size_t s = 0; s < slots.size(); s++) {
            int button = -1;
            if (!whole_number(buttons[s], &button)) {
                *error = "not a button number: '" + buttons[s] + "' in " + row;
                return {};
            }
            // Keys that share a slot become separate entries: "Enter, keypad Enter" beside 11 and
            // R gives two keys, both with button 11 and control R.
            for (const std::string &key : split(slots[s], ", "))
                keys.push_back({key, button, controls[s]});
        }
    }
    return keys;
}

// The man page's KEYS table (tbl): key, then control, then what it does,
// split by tabs, after the format line and the header.
std::vector<DocumentedKey> man_keys(const std::string &page, std::string *error)
{
    std::vector<std::string> section = man_section(page, "KEYS");
    size_t start = 0;
    while (start < section.size() && section[start] != ".TS")
        start++;
    std::vector<DocumentedKey> keys;
    // Steps over .TS, the format line and the header. Without a .TS, start equals the section's
    // size, so i lies past the end, the loop is skipped and the check after it reports the missing
    // table.
    size_t i = start + 3;
    for (; i < section.size() && section[i] != ".TE"; i++) {
        std::vector<std::string> cells = split(section[i], "\t");
        if (cells.size() < 2) {
            *error = "not a row of key, control and what it does: " + section[i];
            return {};
        }
        keys.push_back({cells[0], -1, cells[1]});
    }
    if (i >= section.size())
        *error = "no .TS ... .TE table in KEYS";
    return keys;
}

// One line for each way the document and KEY_TABLE differ.
std::vector<std::string> key_problems(const std::vector<DocumentedKey> &documented)
{
    std::vector<std::string> problems;
    std::map<std::string, int> named;
    for (const DocumentedKey &d : documented) {
        // The old count is 1 at the second mention alone, so a key named three times is still
        // reported once. The lookup also records the key for the missing check below.
        if (named[d.key]++ == 1)
            problems.push_back(d.key + ": named twice");
        const KeyBinding *b = nullptr;
        for (int i = 0; i < KEY_TABLE_SIZE; i++)
            if (d.key == KEY_TABLE[i].name)
                b = &KEY_TABLE[i];
        if (b == nullptr) {
            problems.push_back(d.key + ": not a key of tavro-desktop");
            continue;
        }
        // man_keys gives -1 for the button, which skips this comparison; the control is compared
        // for both documents.
        if (d.button >= 0 && d.button != b->button)
            problems.push_back(d.key + ": button " + std::to_string(d.button) + ", tavro-desktop's is " +
                               std::to_string(b->button));
        if (d.control != b->control)
            problems.push_back(d.key + ": control '" + d.control + "', tavro-desktop's is '" + b->control + "'");
    }
    // The other direction, from the table to the document. These problems come last, in table
    // order.
    for (int i = 0; i < KEY_TABLE_SIZE; i++)
        if (named.count(KEY_TABLE[i].name) == 0)
            problems.push_back(std::string(KEY_TABLE[i].name) + ": missing");
    return problems;
}

}  // namespace

TEST(KeyTableDocs, EveryReadmeRowIsTheKeyTables)
{
    std::string error;
    std::vector<DocumentedKey> keys = readme_keys(source_file("README.md"), &error);
    // After an error the list may be empty or cut short, and comparing it would bury the cause
    // under "missing" lines, so the test stops here.
    ASSERT_EQ(error, "");
    EXPECT_EQ(joined(key_problems(keys)), "") << "README.md's key table against tools/desktop/key_table.cpp";
}

TEST(KeyTableDocs, EveryManPageRowIsTheKeyTables)
{
    std::string error;
    std::vector<DocumentedKey> keys = man_keys(source_file("docs/man/tavro-desktop.1"), &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(joined(key_problems(keys)), "") << "tavro-desktop.1's KEYS against tools/desktop/key_table.cpp";
}

// A README table as it stands today, changed one way at a time: each
// change must show as its own problem.
TEST(KeyTableDocs, ADriftedReadmeRowIsNamed)
{
    // This copy has to agree with KEY_TABLE, since the first assertion below expects no problems;
    // a changed binding must be changed here too.
    const std::string table = "Keys:\n\n"
                              "| Key | Button | GP2X control |\n"
                              "|---|---|---|\n"
                              "| Up / Down | 0 / 4 | stick up / down |\n"
                              "| Page Up / Page Down | 15 / 14 | Y / X |\n"
                              "| Backspace | 10 | L |\n"
                              "| Enter, keypad Enter | 11 | R |\n"
                              "| Space | 18 | stick press |\n"
                              "| Escape | 8 | Start |\n"
                              "\nAfter the table.\n";
    std::string error;
    ASSERT_EQ(joined(key_problems(readme_keys(table, &error))), "");
    ASSERT_EQ(error, "");
    struct Case {
        const char *what, *from, *to, *problem;
    };
    // Each `from` must occur in the table, because replace throws when find returns npos. "stick
    // up / left" is completed to "stick left", so that problem falls on Down.
    const Case cases[] = {
        {"a button", "15 / 14", "15 / 13", "Page Down: button 13, tavro-desktop's is 14"},
        {"a shortened control", "stick up / down", "stick up / left", "Down: control 'stick left', tavro-desktop's is 'stick down'"},
        {"a key in a shared slot", "Enter, keypad Enter", "Enter, keypad Enter, Tab", "Tab: not a key of tavro-desktop"},
        {"a row left out", "| Space | 18 | stick press |\n", "", "Space: missing"},
        {"a row twice", "| Escape | 8 | Start |\n", "| Escape | 8 | Start |\n| Escape | 8 | Start |\n",
         "Escape: named twice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = table;
        changed.replace(changed.find(c.from), strlen(c.from), c.to);
        std::vector<std::string> problems = key_problems(readme_keys(changed, &error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    }
    // The first row gives two keys but one button; the second pairs up but has "up" where the
    // number belongs.
    for (const char *broken : {"| Up / Down | 0 | stick up / down |\n", "| Up | up | stick up |\n"}) {
        std::string changed = table;
        std::string row = "| Up / Down | 0 / 4 | stick up / down |\n";
        changed.replace(changed.find(row), row.size(), broken);
        // readme_keys does not reset error when it succeeds, so a message left by the first row
        // would let the second pass unexamined.
        error.clear();
        readme_keys(changed, &error);
        EXPECT_NE(error, "") << broken;
    }
}
