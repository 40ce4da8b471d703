#include "rules_check.h"

#include "caught_stdout.h"
#include "launch/launch_rules.h"
#include "rules/rules_reading.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

const std::string NAMES_MARKER("\0names\0", 7);

namespace {

// A Linux file name has at most 255 bytes.
const size_t MAX_NAME = 255;
// LONGEST_TOKEN as a size, to compare with lengths.
const size_t LONGEST = static_cast<size_t>(LONGEST_TOKEN);

struct Pair {
    std::string suffix, launcher;  // every byte taken, NUL bytes too
};

struct Reference {
    std::vector<std::string> tokens;
    std::vector<int> lines;  // each token's line, from 1
    std::vector<Pair> pairs;
    bool too_long = false;
    size_t stop = 0;  // the token too long, when too_long
};

bool is_white(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The rules file as a user reads its description: white space separates
// tokens, tokens pair up, ten pairs at most, and a token longer than
// LONGEST_TOKEN bytes ends the file, keeping the pairs before it.
Reference reference_rules(const std::string &text)
{
    Reference ref;
    std::vector<std::string> &tokens = ref.tokens;
    size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        while (i < text.size() && is_white(static_cast<unsigned char>(text[i])))
            line += text[i++] == '\n';
        size_t start = i;
        while (i < text.size() && !is_white(static_cast<unsigned char>(text[i])))
            i++;
        if (i > start) {
            tokens.push_back(text.substr(start, i - start));
            ref.lines.push_back(line);
        }
    }
    for (size_t t = 0; ref.pairs.size() < static_cast<size_t>(MAX_RULES) && t < tokens.size(); t += 2) {
        if (tokens[t].size() > LONGEST || (t + 1 < tokens.size() && tokens[t + 1].size() > LONGEST)) {
            ref.too_long = true;
            ref.stop = tokens[t].size() > LONGEST ? t : t + 1;
            break;
        }
        if (t + 1 >= tokens.size())
            break;
        ref.pairs.push_back({tokens[t], tokens[t + 1]});
    }
    return ref;
}

// What the C string functions see of a token: up to its first NUL byte.
std::string as_c_string(const std::string &token)
{
    return token.substr(0, token.find('\0'));
}

bool ends_with(const std::string &name, const std::string &suffix)
{
    return suffix.size() <= name.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The first rule whose suffix ends the name, and its command; -1 for none.
int reference_match(const Reference &ref, const std::string &name, std::string *command)
{
    for (size_t i = 0; i < ref.pairs.size(); i++) {
        if (!ends_with(name, as_c_string(ref.pairs[i].suffix)))
            continue;
        std::string launcher = as_c_string(ref.pairs[i].launcher);
        *command = launcher == "*" ? "./" + name : launcher;
        command->resize(std::min(command->size(), static_cast<size_t>(COMMAND_BUFFER_SIZE - 1)));
        return static_cast<int>(i);
    }
    return -1;
}

std::string printable(const std::string &bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (out.size() > 200)
        out = out.substr(0, 200) + "...(" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

// The rules file lives in a directory of its own for the whole process.
const std::string &conf_path()
{
    static const std::string path = [] {
        const char *base = getenv("TMPDIR");
        std::string dir = std::string(base != nullptr && *base ? base : "/tmp") + "/tavro-fuzz-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) {
            perror("mkdtemp");
            abort();
        }
        static std::string file = dir + "/tavro.conf";
        atexit([] {
            unlink(file.c_str());
            rmdir(file.substr(0, file.rfind('/')).c_str());
        });
        return file;
    }();
    return path;
}

void write_conf(const std::string &text)
{
    int fd = open(conf_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || close(fd) != 0) {
        perror("writing the rules file");
        abort();
    }
}

// load_rules prints to stdout: what it prints is caught in a file, so it
// is checked and the fuzzer's own output stays readable.
int load_captured(LaunchRules *rules, std::string *out)
{
    int result = 0;
    *out = with_stdout_caught([&] { result = load_rules(conf_path().c_str(), rules); });
    return result;
}

// Names to match: the lines after the marker, and around every suffix
// read, the suffix itself, one byte more in front or behind, one less.
std::vector<std::string> names_to_try(const std::string &section, const Reference &ref)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= section.size()) {
        size_t end = section.find_first_of(std::string("\n\0", 2), start);
        if (end == std::string::npos)
            end = section.size();
        names.push_back(section.substr(start, end - start));
        start = end + 1;
    }
    for (const Pair &p : ref.pairs) {
        std::string s = as_c_string(p.suffix);
        names.insert(names.end(), {s, "a" + s, s + "a", s.empty() ? s : s.substr(1)});
    }
    std::vector<std::string> kept;
    for (std::string &n : names) {
        n.resize(std::min(n.size(), MAX_NAME));
        if (!n.empty())
            kept.push_back(n);
    }
    return kept;
}

std::string check_table(const Reference &ref, const LaunchRules &rules, int result, const std::string &out)
{
    std::string expected_out = ref.too_long ? "Stopped reading '" + conf_path() + "' at a token longer than " +
                                                  std::to_string(LONGEST) + " bytes.\n"
                                            : "";
    if (result != 1)
        return "load_rules returned " + std::to_string(result) + " for a file that exists";
    if (out != expected_out)
        return "load_rules printed [" + printable(out) + "], expected [" + printable(expected_out) + "]";
    if (rules.count != static_cast<int>(ref.pairs.size()))
        return "count " + std::to_string(rules.count) + ", reference has " + std::to_string(ref.pairs.size());
    for (size_t i = 0; i < ref.pairs.size(); i++) {
        const Pair &p = ref.pairs[i];
        // The token's bytes and the terminator after them.
        if (memcmp(rules.suffixes[i], p.suffix.c_str(), p.suffix.size() + 1) != 0 ||
            memcmp(rules.launchers[i], p.launcher.c_str(), p.launcher.size() + 1) != 0)
            return "pair " + std::to_string(i) + " is [" +
                   printable(std::string(rules.suffixes[i], p.suffix.size() + 1)) + "] [" +
                   printable(std::string(rules.launchers[i], p.launcher.size() + 1)) + "], reference [" +
                   printable(p.suffix) + "] [" + printable(p.launcher) + "]";
    }
    return "";
}

std::string check_matches(const Reference &ref, const LaunchRules &rules, const std::vector<std::string> &names)
{
    for (const std::string &name : names) {
        char command[COMMAND_BUFFER_SIZE];
        memset(command, '#', sizeof command);
        int index = match_rule(name.c_str(), &rules, command);
        std::string want_command;
        int want = reference_match(ref, name, &want_command);
        // A match writes the command and its terminator, nothing else
        // changes; no match leaves every byte.
        std::string want_buffer(sizeof command, '#');
        if (want >= 0)
            want_buffer.replace(0, want_command.size() + 1, want_command.c_str(), want_command.size() + 1);
        if (index != want || std::string(command, sizeof command) != want_buffer)
            return "name [" + printable(name) + "]: match_rule gave " + std::to_string(index) + " [" +
                   printable(index >= 0 ? std::string(command) : "") + "], reference " + std::to_string(want) +
                   " [" + printable(want_command) + "]";
    }
    return "";
}

const char *fate_name(TokenFate fate)
{
    switch (fate) {
    case FATE_READ: return "read";
    case FATE_LOST: return "lost";
    case FATE_PAST_TENTH: return "past the tenth";
    case FATE_LONE: return "without a partner";
    case FATE_SHADOWED: return "shadowed";
    }
    return "?";
}

// Whether an earlier pair's suffix ends pair k's, as C strings see them:
// then it takes every name pair k would.
bool reference_shadowed(const Reference &ref, size_t k)
{
    for (size_t j = 0; j < k; j++)
        if (ends_with(as_c_string(ref.pairs[k].suffix), as_c_string(ref.pairs[j].suffix)))
            return true;
    return false;
}

// What becomes of pair k and of a lone last token, by the reference: the
// pairs it keeps are read, or shadowed, the others up to the tenth are
// lost after a token too long, and nothing past the twentieth token is
// read.
TokenFate reference_pair_fate(const Reference &ref, size_t k)
{
    if (k < ref.pairs.size())
        return reference_shadowed(ref, k) ? FATE_SHADOWED : FATE_READ;
    return k < static_cast<size_t>(MAX_RULES) ? FATE_LOST : FATE_PAST_TENTH;
}

TokenFate reference_last_fate(const Reference &ref)
{
    if (ref.tokens.size() > 2 * static_cast<size_t>(MAX_RULES))
        return FATE_PAST_TENTH;
    return ref.too_long ? FATE_LOST : FATE_LONE;
}

bool marks_only(const std::string &token)
{
    if (token.empty() || token.size() % 3 != 0)
        return false;
    for (size_t i = 0; i < token.size(); i += 3)
        if (token.compare(i, 3, "\xEF\xBB\xBF") != 0)
            return false;
    return true;
}

// The token's bytes as the text holds them, byte-order marks and all,
// its length, its line and whether it begins and ends its line.
std::string token_problem(const char *which, size_t i, const RulesToken &got, const std::string &text,
                          const Reference &ref)
{
    const std::string &want = ref.tokens[i];
    size_t from = got.start - got.marks;
    // Byte-order marks alone before it are no word, where they begin the
    // text; elsewhere tavro reads them as a word like any other.
    bool first = i == 0 || ref.lines[i - 1] != ref.lines[i] ||
                 (i == 1 && marks_only(ref.tokens[0]) && text.compare(0, ref.tokens[0].size(), ref.tokens[0]) == 0);
    bool last = i + 1 == ref.tokens.size() || ref.lines[i + 1] != ref.lines[i];
    if (text.compare(from, got.end - from, want) == 0 && got.text == want.substr(got.marks, LONGEST + 1) &&
        got.size == want.size() && got.line == ref.lines[i] && got.first_on_line == first && got.last_on_line == last)
        return "";
    return std::string("tavro-check's ") + which + " token " + std::to_string(i + 1) + " is [" +
           printable(text.substr(from, got.end - from)) + "] of " + std::to_string(got.size) + " bytes on line " +
           std::to_string(got.line) + (got.first_on_line ? ", first" : "") + (got.last_on_line ? ", last" : "") +
           ", reference [" + printable(want) + "] on line " + std::to_string(ref.lines[i]) +
           (first ? ", first" : "") + (last ? ", last" : "");
}

// tavro-check's second reading (tools/check/rules/rules_reading.h)
// against the reference: the tokens it keeps, the stopping token, and the
// fate it gives every pair and a lone last token; and --fix's reading of
// the same text, which holds every token.
std::string check_second_reading(const Reference &ref, const std::string &text)
{
    RulesReading r = read_rules_text(text);
    const TokenReading &read = r.as_read;
    size_t n = ref.tokens.size();
    if (read.count != n)
        return "tavro-check counts " + std::to_string(read.count) + " tokens, reference " + std::to_string(n);
    if (r.read_kept() != std::min(n, TOKENS_KEPT))
        return "tavro-check keeps " + std::to_string(r.read_kept()) + " tokens of " + std::to_string(n);
    for (size_t i = 0; i < r.read_kept(); i++)
        if (std::string p = token_problem("kept", i, r.read_token(i), text, ref); !p.empty())
            return p;
    if (n > 0)
        if (std::string p = token_problem("last", n - 1, r.last, text, ref); !p.empty())
            return p;
    if (read_rules_text(text, EVERY_TOKEN).tokens.size() != n)
        return "--fix's reading does not hold every token";
    long want_stop = ref.too_long ? static_cast<long>(ref.stop) : -1;
    if (read.stop != want_stop)
        return "tavro-check stops at token " + std::to_string(read.stop) + ", reference at " +
               std::to_string(want_stop);
    for (size_t k = 0; k < read.pairs(); k++)
        if (read.pair_fate(k) != reference_pair_fate(ref, k))
            return "tavro-check has pair " + std::to_string(k + 1) + " " + fate_name(read.pair_fate(k)) +
                   ", reference " + fate_name(reference_pair_fate(ref, k));
    if (read.lone() != (n % 2 == 1))
        return "tavro-check's lone last token disagrees with the reference";
    if (read.lone() && read.last_fate() != reference_last_fate(ref))
        return std::string("tavro-check has the last token ") + fate_name(read.last_fate()) + ", reference " +
               fate_name(reference_last_fate(ref));
    return "";
}

}  // namespace

std::string check_rules_input(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t marker = input.find(NAMES_MARKER);
    std::string text = input.substr(0, marker);
    std::string names = marker == std::string::npos ? "" : input.substr(marker + NAMES_MARKER.size());

    Reference ref = reference_rules(text);
    write_conf(text);
    // Garbage, not zeros: load_rules must set every field it reports.
    LaunchRules rules;
    memset(&rules, 0x5A, sizeof rules);
    std::string out;
    int result = load_captured(&rules, &out);
    std::string problem = check_table(ref, rules, result, out);
    if (problem.empty())
        problem = check_matches(ref, rules, names_to_try(names, ref));
    if (problem.empty())
        problem = check_second_reading(ref, text);
    if (problem.empty())
        free_rules(&rules);
    return problem.empty() ? "" : problem + "\nrules file: [" + printable(text) + "]";
}
