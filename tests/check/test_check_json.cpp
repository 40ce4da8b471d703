// tavro-check --json: every card's report as JSON Lines, held to the
// plain report of the same run line for line, each record to the fields
// of its type, and the fields to what the card holds: the names as this
// PC and as the console spell them, a finding's facts, the fix and the
// file it wrote, and a name that is not UTF-8.
#include "check_run.h"

#include "fixture_trees.h"
#include "json_bytes.h"
#include "temp_tree.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> lines_of(const std::string &out)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Each type's fields, in the order they are written.
const std::map<std::string, std::vector<std::string>> FIELDS = {
    {"rule", {"type", "rule", "line", "suffix", "launcher", "text"}},
    {"file", {"type", "path", "console_path", "rule", "command", "name", "text"}},
    {"finding", {"type", "level", "part", "kind", "path", "console_path", "line", "fixable", "text"}},
    {"diff", {"type", "text"}},
    {"unchanged", {"type", "reason", "text"}},
    {"fix", {"type", "fixed", "line", "text"}},
    {"write", {"type", "result", "path", "console_path", "backup", "bytes", "lines"}},
    {"section", {"type", "section", "text"}},
    {"end", {"type", "status", "warnings", "notes", "files"}},
};

std::vector<std::string> keys_of(const Json &record)
{
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// The records of a run, each line parsed; a line that is no JSON object
// of a known type, with its fields in their order, fails the test.
std::vector<Json> records_of(const CheckRun &run)
{
    std::vector<Json> records;
    for (const std::string &line : lines_of(run.out)) {
        Json record = Json::parse(line, nullptr, false);
        if (record.is_discarded() || !record.is_object()) {
            ADD_FAILURE() << "not a JSON object: " << line;
            continue;
        }
        auto fields = FIELDS.find(record.value("type", ""));
        if (fields == FIELDS.end())
            ADD_FAILURE() << "no such type: " << line;
        else
            EXPECT_EQ(keys_of(record), fields->second) << line;
        records.push_back(record);
    }
    return records;
}

// The plain lines the records stand for: each text, a write's lines in
// its place.
std::vector<std::string> plain_lines(const std::vector<Json> &records)
{
    std::vector<std::string> lines;
    for (const Json &record : records) {
        if (record.contains("text"))
            lines.push_back(record["text"]);
        if (record["type"] == "write")
            for (const Json &line : record["lines"])
                lines.push_back(line);
    }
    return lines;
}

std::vector<Json> of_type(const std::vector<Json> &records, const std::string &type)
{
    std::vector<Json> found;
    for (const Json &record : records)
        if (record["type"] == type)
            found.push_back(record);
    return found;
}

// The card checked with `args`, as text and as data, `reset` putting it
// back as it was between the two: the data's records, held to the text.
std::vector<Json> checked_both_ways(const std::vector<std::string> &args, const std::function<void()> &reset = {})
{
    CheckRun plain = run_check(args);
    if (reset)
        reset();
    std::vector<std::string> json_args = {"--json"};
    json_args.insert(json_args.end(), args.begin(), args.end());
    CheckRun data = run_check(json_args);
    EXPECT_EQ(data.exit_code, plain.exit_code);
    EXPECT_EQ(data.err, plain.err);
    std::vector<Json> records = records_of(data);
    // The plain report's last line, on what --fix would mend, is the
    // text's alone: the data tells it by each finding's "fixable".
    std::vector<std::string> text = lines_of(plain.out);
    size_t fixable = 0;
    for (const Json &record : records)
        fixable += record["type"] == "finding" && record["level"] == "warning" && record["fixable"] == true;
    if (!plain.mends.empty()) {
        EXPECT_EQ(text.back(), plain.mends);
        EXPECT_EQ(plain.mends.rfind("--fix mends " + std::to_string(fixable) + " of the warnings above: "
                                    "tavro-check --fix ", 0), 0u) << plain.mends;
        text.pop_back();
    } else {
        EXPECT_EQ(fixable, 0u) << plain.out;
    }
    EXPECT_EQ(plain_lines(records), text);
    if (records.empty() || records.back()["type"] != "end") {
        ADD_FAILURE() << "the last line is no end record:\n" << data.out;
        return records;
    }
    const Json &end = records.back();
    EXPECT_EQ(end["status"], plain.exit_code);
    EXPECT_EQ(end["warnings"], plain.warnings.size());
    EXPECT_EQ(end["notes"], plain.notes.size());
    EXPECT_EQ(end["files"], of_type(records, "file").size());
    EXPECT_EQ(of_type(records, "end").size(), 1u);
    return records;
}

const Json *file_record(const std::vector<Json> &records, const std::string &path)
{
    for (const Json &record : records)
        if (record["type"] == "file" && record["path"] == path)
            return &record;
    return nullptr;
}

const Json *finding_of_kind(const std::vector<Json> &records, const std::string &kind)
{
    for (const Json &record : records)
        if (record["type"] == "finding" && record["kind"] == kind)
            return &record;
    return nullptr;
}

// A card in the console's view: a rule that takes a bare 8.3 name in
// capitals as the console shows it, another whose suffix matches one only
// as this PC spells it (a warning --fix mends), and files its "*" rule
// runs without execute permission (a note, harmless on the card).
const std::string CARD_RULES = "gpe *\nTXT /bin/cat\n";
void make_card(const std::string &card)
{
    add_font(card);
    add_rules(card, CARD_RULES);
    make_dir(card + "/GAMES");
    make_dir(card + "/NOTES");
    write_file(card + "/GAMES/SNAKE.GPE", "");
    write_file(card + "/GAMES/Tetris.gpe", "");
    write_file(card + "/NOTES/README.TXT", "");
}

TEST(CheckJson, FileLinesAndFindingsCarryTheirParts)
{
    TempDir card;
    make_card(card.path);
    std::vector<Json> records = checked_both_ways({"--sd", card.path, card.path});

    std::vector<Json> rules = of_type(records, "rule");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1], Json::parse(R"({"type":"rule","rule":2,"line":2,"suffix":"TXT","launcher":"/bin/cat",
                                        "text":"rule 2: TXT /bin/cat"})"));
    const Json *snake = file_record(records, "GAMES/SNAKE.GPE");
    ASSERT_NE(snake, nullptr);
    EXPECT_EQ((*snake)["console_path"], "/mnt/sd/games/snake.gpe");
    EXPECT_EQ((*snake)["rule"], 1);
    EXPECT_EQ((*snake)["command"], "./snake.gpe");
    EXPECT_EQ((*snake)["name"], "snake.gpe");
    const Json *readme = file_record(records, "NOTES/README.TXT");
    ASSERT_NE(readme, nullptr);
    EXPECT_TRUE((*readme)["rule"].is_null());
    EXPECT_TRUE((*readme)["command"].is_null());
    EXPECT_EQ((*readme)["name"], "readme.txt");

    const Json *warning = finding_of_kind(records, "walk.pc_spelling");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ((*warning)["level"], "warning");
    EXPECT_EQ((*warning)["part"], "walk");
    EXPECT_EQ((*warning)["path"], "NOTES/README.TXT");
    EXPECT_EQ((*warning)["console_path"], "/mnt/sd/notes/readme.txt");
    EXPECT_TRUE((*warning)["line"].is_null());
    EXPECT_EQ((*warning)["fixable"], true) << "--fix respells TXT as txt";
    // Two files in one line: the finding is the folder's.
    const Json *note = finding_of_kind(records, "walk.exec_bit");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ((*note)["level"], "note");
    EXPECT_EQ((*note)["path"], "GAMES/");
    EXPECT_EQ((*note)["console_path"], "/mnt/sd/games/");
}

// A second spelling of the end makes the respelling unsure: the same
// warning, not fixable.
TEST(CheckJson, ACaseLineIsFixableOnlyWhereFixRespellsItsRule)
{
    TempDir card;
    make_card(card.path);
    write_file(card / "NOTES/Other.Txt", "");
    std::vector<Json> records = checked_both_ways({"--sd", card.path, card.path});
    const Json *warning = finding_of_kind(records, "walk.pc_spelling");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ((*warning)["fixable"], false);
    const Json *hint = finding_of_kind(records, "walk.case");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ((*hint)["path"], "NOTES/Other.Txt");
    EXPECT_EQ((*hint)["fixable"], false);
}

// Start files are named from TREE where START lies in it, and on the
// console under START's place; this machine's view names them by this
// machine's path.
TEST(CheckJson, StartFilesAreNamedFromTree)
{
    TempDir card;
    make_dir(card / "tavro");
    add_rules(card / "tavro", "gpe *\n");
    std::vector<Json> records = checked_both_ways({card / "tavro", card.path});
    const Json *font = finding_of_kind(records, "start.font_missing");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ((*font)["level"], "warning");
    EXPECT_EQ((*font)["part"], "start");
    EXPECT_EQ((*font)["path"], "tavro/Vera.ttf");
    EXPECT_EQ((*font)["console_path"], real_path(card.path) + "/tavro/Vera.ttf");

    records = checked_both_ways({"--sd", card.path, card / "tavro", card.path});
    font = finding_of_kind(records, "start.font_missing");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ((*font)["console_path"], "/mnt/sd/tavro/Vera.ttf");
}

TEST(CheckJson, DiffSaysWhatFixWouldWrite)
{
    TempDir card;
    make_card(card.path);
    std::vector<Json> records = checked_both_ways({"--diff", "--sd", card.path, card.path});
    EXPECT_EQ(read_file(card / "tavro.conf"), CARD_RULES) << "--diff wrote";
    std::vector<Json> fixes = of_type(records, "fix");
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_EQ(fixes[0]["fixed"], true);
    EXPECT_EQ(fixes[0]["line"], 2);
    std::vector<Json> writes = of_type(records, "write");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["result"], "would_write");
    EXPECT_EQ(writes[0]["bytes"], "gpe *\ntxt /bin/cat\n");
    EXPECT_TRUE(writes[0]["backup"].is_null());
    EXPECT_EQ(writes[0]["lines"], Json::array());
    std::vector<Json> sections = of_type(records, "section");
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0]["section"], "diff");
}

TEST(CheckJson, FixSaysWhatItWroteAndWhere)
{
    TempDir card;
    make_card(card.path);
    auto reset = [&]() {
        write_file(card / "tavro.conf", CARD_RULES);
        unlink((card / "tavro.conf.bak").c_str());
    };
    std::vector<Json> records = checked_both_ways({"--fix", "--sd", card.path, card.path}, reset);
    std::vector<Json> writes = of_type(records, "write");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["result"], "written");
    EXPECT_EQ(writes[0]["path"], "tavro.conf");
    EXPECT_EQ(writes[0]["console_path"], "/mnt/sd/tavro.conf");
    EXPECT_EQ(writes[0]["backup"], "tavro.conf.bak");
    EXPECT_EQ(writes[0]["bytes"], read_file(card / "tavro.conf"));
    EXPECT_EQ(read_file(card / "tavro.conf.bak"), CARD_RULES);
    EXPECT_EQ(of_type(records, "section").at(0)["section"], "fixed");
    EXPECT_EQ(records.back()["status"], 0);

    // Fixed, the card has nothing more to fix, and nothing is written.
    records = checked_both_ways({"--fix", "--sd", card.path, card.path});
    std::vector<Json> unchanged = of_type(records, "unchanged");
    ASSERT_EQ(unchanged.size(), 1u);
    EXPECT_EQ(unchanged[0]["reason"], "clean");
    writes = of_type(records, "write");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["result"], "not_needed");
    EXPECT_TRUE(writes[0]["bytes"].is_null());
}

// A refusal ends the run with status 2 and no check: the end record says so.
TEST(CheckJson, FixThatIsRefusedEndsWithStatusTwo)
{
    TempDir card, elsewhere;
    add_font(card.path);
    add_rules(elsewhere.path, "*.gpe *\n");
    make_symlink(elsewhere / "tavro.conf", card / "tavro.conf");
    std::vector<Json> records = checked_both_ways({"--fix", card.path});
    std::vector<Json> writes = of_type(records, "write");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["result"], "refused");
    EXPECT_TRUE(writes[0]["bytes"].is_null());
    EXPECT_FALSE(writes[0]["lines"].empty());
    EXPECT_TRUE(of_type(records, "section").empty());
    EXPECT_EQ(records.back()["status"], 2);
    EXPECT_EQ(read_file(elsewhere / "tavro.conf"), "*.gpe *\n");
}

// Notepad's UTF-16 with CRLF: the diff's lines keep their CR, and each
// remedy names its line, the re-encoding the whole file.
TEST(CheckJson, DiffLinesKeepTheirLineEnds)
{
    TempDir card;
    add_font(card.path);
    std::string notepad = "\xFF\xFE";
    for (char c : std::string("# my games\r\n*.gpe *\r\n"))
        notepad += std::string(1, c) + '\0';
    add_rules(card.path, notepad);
    std::vector<Json> records = checked_both_ways({"--diff", card.path});
    std::vector<Json> diff = of_type(records, "diff");
    ASSERT_FALSE(diff.empty());
    EXPECT_EQ(diff.back()["text"], "+.gpe *\r");
    std::vector<std::pair<bool, Json>> fixes;
    for (const Json &fix : of_type(records, "fix"))
        fixes.push_back({fix["fixed"], fix["line"]});
    EXPECT_EQ(fixes, (std::vector<std::pair<bool, Json>>{{true, nullptr}, {true, 1}, {true, 2}}));
}

// A Latin-1 name: its bytes come back from the surrogates that stand for
// those that are not UTF-8, the line's text is the plain line, and every
// line is UTF-8 without a control byte. nlohmann refuses lone surrogates,
// so the test's own reader takes the lines that hold one.
TEST(CheckJson, ANameThatIsNotUtf8KeepsItsBytes)
{
    TempDir card;
    add_font(card.path);
    add_rules(card.path, "gpe *\n");
    const std::string name = "caf\xe9.gpe";
    write_file(card / name, "", 0755);
    CheckRun plain = run_check({card.path});
    CheckRun data = run_check({"--json", card.path});
    ASSERT_EQ(data.exit_code, plain.exit_code);
    std::vector<std::string> lines = lines_of(data.out), texts;
    bool found = false;
    for (const std::string &line : lines) {
        for (unsigned char c : line)
            ASSERT_TRUE(c >= 0x20 && c != 0x7F) << line;
        std::string text, path;
        ASSERT_TRUE(json_field_bytes(line, "type", &text)) << line;
        if (text == "end")
            continue;
        ASSERT_TRUE(json_field_bytes(line, "text", &text)) << line;
        texts.push_back(text);
        bool refused = Json::parse(line, nullptr, false).is_discarded();
        EXPECT_EQ(refused, line.find("\\udce9") != std::string::npos) << line;
        if (json_field_bytes(line, "path", &path) && path == name) {
            found = true;
            EXPECT_NE(line.find("\"path\":\"caf\\udce9.gpe\""), std::string::npos) << line;
            std::string command, console;
            ASSERT_TRUE(json_field_bytes(line, "command", &command));
            EXPECT_EQ(command, "./" + name);
            ASSERT_TRUE(json_field_bytes(line, "console_path", &console));
            EXPECT_EQ(console, real_path(card.path) + "/" + name);
            EXPECT_EQ(text, "caf\\xe9.gpe: Exec: ./caf\\xe9.gpe caf\\xe9.gpe");
        }
    }
    EXPECT_TRUE(found) << data.out;
    EXPECT_EQ(texts, lines_of(plain.out));
}

// The lines a code block of docs/tavro-check.md shows after "$ COMMAND".
std::vector<std::string> documented_after(const std::string &command)
{
    std::vector<std::string> shown;
    std::vector<std::string> lines = lines_of(read_file(TAVRO_SOURCE_DIR "/docs/tavro-check.md"));
    const std::string indent = "    ";
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i] != indent + "$ " + command)
            continue;
        for (size_t j = i + 1; j < lines.size() && lines[j].rfind(indent, 0) == 0; j++)
            shown.push_back(lines[j].substr(indent.size()));
        break;
    }
    return shown;
}

// The card of the documents' sample, at a folder of its own as /mnt/sd.
TEST(CheckJson, TheDocumentsShowWhatItPrints)
{
    TempDir card;
    add_font(card.path);
    add_rules(card.path, CARD_RULES);
    make_dir(card / "GAMES");
    make_dir(card / "NOTES");
    write_file(card / "GAMES/SNAKE.GPE", "");
    write_file(card / "NOTES/README.TXT", "");

    // The check: the same lines but for the note on /bin/cat, which the
    // sample leaves out, the file lines in readdir's order.
    std::vector<std::string> shown = documented_after("tavro-check --json --sd /tmp/sdcard /tmp/sdcard");
    ASSERT_FALSE(shown.empty());
    std::vector<std::string> printed;
    for (const std::string &line : lines_of(run_check({"--json", "--sd", card.path, card.path}).out))
        if (line.find("/bin/cat found on this PC") == std::string::npos)
            printed.push_back(line);
    std::multiset<std::string> shown_set(shown.begin(), shown.end()), printed_set(printed.begin(), printed.end());
    EXPECT_EQ(shown_set, printed_set);

    // The fix: the lines shown, in order, "..." standing for the rest.
    shown = documented_after("tavro-check --json --fix --sd /tmp/sdcard /tmp/sdcard");
    ASSERT_FALSE(shown.empty());
    printed = lines_of(run_check({"--json", "--fix", "--sd", card.path, card.path}).out);
    size_t at = 0;
    for (const std::string &line : shown) {
        if (line == "...")
            continue;
        while (at < printed.size() && printed[at] != line)
            at++;
        EXPECT_LT(at, printed.size()) << "not printed, or not in this order: " << line;
        at++;
    }
}

// --format=json is --json, --format=plain the text.
TEST(CheckJson, FormatNamesTheForm)
{
    TempDir card;
    make_card(card.path);
    CheckRun json = run_check({"--json", card.path});
    CheckRun plain = run_check({card.path});
    EXPECT_EQ(run_check({"--format=json", card.path}).out, json.out);
    EXPECT_EQ(run_check({"--format=plain", card.path}).out, plain.out);
    EXPECT_NE(json.out, plain.out);
}

// A run that cannot start prints nothing, as without --json: no end
// record either.
TEST(CheckJson, ARunThatCannotStartPrintsNothing)
{
    TempDir card;
    CheckRun run = run_check({"--json", card / "missing"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, run_check({card / "missing"}).err);
}

}  // namespace
