// The gamepad as docs/web.md gives it, held to the page's PAD_TABLE
// (tools/web/screen/pad_buttons.cpp, compiled here as it is), which the
// Screen view translates a pad's buttons by and lists under the screen.
#include "doc_text.h"
#include "pad_buttons.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace {

// One pad button with its row's values. The name is what pad_problems looks it up by; the other
// three fields are compared with the binding found.
struct DocumentedPad {
    std::string name;
    int pad;
    int button;
    std::string control;
};

// Must equal the document's header row apart from outer spaces, which table_rows trims; the table
// in docs/web.md may therefore stay indented.
const char WEB_HEADER[] = "| Standard pad | Pad | GP2X | GP2X control |";

// docs/web.md's table, found by its header row; a row may stand for
// several buttons (slots_of).
std::vector<DocumentedPad> web_pads(const std::string &doc, std::string *error)
{
    std::vector<DocumentedPad> pads;
    for (const std::string &row : table_rows(doc, WEB_HEADER, error)) {
        std::vector<std::string> cells = cells_of(row);
        if (cells.size() != 4) {
            *error = "not four cells: " + row;
            return {};
        }
        // Names are completed as well as controls here: "d-pad up / down / left / right" gives
        // "d-pad down" and so on. "lower face button / upper face button" has three words in both
        // slots and stays as it is.
        std::vector<std::string> names = slots_of(cells[0]), numbers = split(cells[1], " / "),
                                 buttons = split(cells[2], " / "), controls = slots_of(cells[3]);
        // Everything is measured against the names, whose count drives the loop below; a shorter
        // list would be read past its end.
        if (numbers.size() != names.size() || buttons.size() != names.size() || controls.size() != names.size()) {
            *error = "names, numbers, buttons and controls do not pair up: " + row;
            return {};
        }
        for (size_t s = 0; s < names.size(); s++) {
            DocumentedPad pad = {names[s], -1, -1, controls[s]};
            // The row is refused if either number fails to parse, so the -1 placeholders do not
            // reach the list through a failed parse.
            if (!whole_number(numbers[s], &pad.pad) || !whole_number(buttons[s], &pad.button)) {
                *error = "not a number: '" + numbers[s] + "' or '" + buttons[s] + "' in " + row;
                // Rows already read are dropped too, so a caller gets no partial table along with
                // the error.
                return {};
            }
            pads.push_back(pad);
        }
    }
    return pads;
}

// One line for each way the document and PAD_TABLE differ.
std::vector<std::string> pad_problems(const std::vector<DocumentedPad> &documented)
{
    std::vector<std::string> problems;
    std::map<std::string, int> named;
    for (const DocumentedPad &d : documented) {
        // True at the second mention alone, however many follow. Names unknown to PAD_TABLE are
        // counted as well, which does no harm to the missing check, as it asks for the table's own
        // names.
        if (named[d.name]++ == 1)
            problems.push_back(d.name + ": named twice");
        const PadBinding *b = nullptr;
        for (int i = 0; i < PAD_TABLE_SIZE; i++)
            if (d.name == PAD_TABLE[i].name)
                b = &PAD_TABLE[i];
        // Skips the comparisons below, which would read through a null binding.
        if (b == nullptr) {
            problems.push_back(d.name + ": not a button of PAD_TABLE");
            continue;
        }
        // The three fields are checked apart, so one button can give up to three problems here.
        if (d.pad != b->pad)
            problems.push_back(d.name + ": pad " + std::to_string(d.pad) + ", PAD_TABLE's is " + std::to_string(b->pad));
        if (d.button != b->button)
            problems.push_back(d.name + ": GP2X " + std::to_string(d.button) + ", PAD_TABLE's is " +
                               std::to_string(b->button));
        if (d.control != b->control)
            problems.push_back(d.name + ": control '" + d.control + "', PAD_TABLE's is '" + b->control + "'");
    }
    // Finds what the loop above cannot see: buttons of PAD_TABLE that the document leaves out.
    for (int i = 0; i < PAD_TABLE_SIZE; i++)
        if (named.count(PAD_TABLE[i].name) == 0)
            problems.push_back(std::string(PAD_TABLE[i].name) + ": missing");
    return problems;
}

}  // namespace

TEST(PadTableDocs, EveryWebDocRowIsThePadTables)
{
    std::string error;
    std::vector<DocumentedPad> pads = web_pads(source_file("docs/web.md"), &error);
    // Stops before the comparison, as an unreadable table gives an empty list and all of PAD_TABLE
    // would then be reported missing.
    ASSERT_EQ(error, "");
    EXPECT_EQ(joined(pad_problems(pads)), "") << "docs/web.md's gamepad table against tools/web/screen/pad_buttons.cpp";
}

// A table as docs/web.md has it today, changed one way at a time: each
// change must show as its own problem.
TEST(PadTableDocs, ADriftedRowIsNamed)
{
    // Has to agree with PAD_TABLE for the first assertion to hold, so a changed binding must be
    // changed here too. The blank line before the last one ends the table.
    const std::string table = "  | Standard pad | Pad | GP2X | GP2X control |\n"
                              "  |---|---|---|---|\n"
                              "  | d-pad up / down / left / right | 12 / 13 / 14 / 15 | 0 / 4 / 2 / 6 | stick up / down / left / right |\n"
                              "  | lower face button / upper face button | 0 / 3 | 14 / 15 | X / Y |\n"
                              "  | left face button / right face button | 2 / 1 | 12 / 13 | A / B |\n"
                              "  | left shoulder / right shoulder | 4 / 5 | 10 / 11 | L / R |\n"
                              "  | left trigger / right trigger | 6 / 7 | 17 / 16 | volume down / up |\n"
                              "  | Select (Back) | 8 | 9 | Select |\n"
                              "  | Start | 9 | 8 | Start |\n"
                              "  | left stick press | 10 | 18 | stick press |\n"
                              "\n  After the table.\n";
    std::string error;
    ASSERT_EQ(joined(pad_problems(web_pads(table, &error))), "");
    ASSERT_EQ(error, "");
    struct Case {
        const char *what, *from, *to;
        // A list, as one change can give two problems: with "dowm" for "down", "d-pad dowm" is
        // unknown and "d-pad down" is missing.
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"a pad number", "| 0 / 3 |", "| 0 / 2 |", {"upper face button: pad 2, PAD_TABLE's is 3"}},
        {"a GP2X number", "| 17 / 16 |", "| 16 / 16 |", {"left trigger: GP2X 16, PAD_TABLE's is 17"}},
        {"a shortened control", "volume down / up", "volume down / left",
         {"right trigger: control 'volume left', PAD_TABLE's is 'volume up'"}},
        {"a shortened name", "d-pad up / down", "d-pad up / dowm",
         {"d-pad dowm: not a button of PAD_TABLE", "d-pad down: missing"}},
        {"a row left out", "  | left stick press | 10 | 18 | stick press |\n", "", {"left stick press: missing"}},
        {"a row twice", "  | left stick press | 10 | 18 | stick press |\n",
         "  | left stick press | 10 | 18 | stick press |\n  | left stick press | 10 | 18 | stick press |\n",
         {"left stick press: named twice"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = table;
        // Changes the first match in a fresh copy, so cases do not add up. The bars in "| 0 / 3 |"
        // tie that match to a whole cell.
        changed.replace(changed.find(c.from), strlen(c.from), c.to);
        std::vector<std::string> problems = pad_problems(web_pads(changed, &error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(problems, c.problems);
    }
    // In turn these give three pad numbers for four names, a word in place of a number, and a
    // fifth cell.
    const struct {
        const char *from, *to;
    } broken[] = {
        {"| 12 / 13 / 14 / 15 |", "| 12 / 13 / 14 |"},
        {"| 0 / 4 / 2 / 6 |", "| 0 / 4 / 2 / six |"},
        {"| X / Y |", "| X / Y | Z |"},
    };
    for (const auto &b : broken) {
        std::string changed = table;
        changed.replace(changed.find(b.from), strlen(b.from), b.to);
        // web_pads leaves error alone when it succeeds, so without this an earlier row's message
        // would satisfy the check below.
        error.clear();
        web_pads(changed, &error);
        EXPECT_NE(error, "") << b.to;
    }
}
