#include "check.h"

#include <cstring>

// What "%s" in fscanf takes as white space in the C locale.
static const char *const SPACE = " \t\n\v\f\r";
static const size_t LONGEST_TOKEN = TOKEN_BUFFER_SIZE - 1;
static const int TOKENS_READ = 2 * MAX_RULES;

struct Token {
    std::string bytes;  // NUL bytes included, as load_rules counts them
    int line;
};

static std::vector<Token> split_tokens(const std::string &text)
{
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        if (std::memchr(SPACE, text[i], 6) != nullptr) {
            if (text[i] == '\n')
                line++;
            i++;
            continue;
        }
        size_t start = i;
        while (i < text.size() && std::memchr(SPACE, text[i], 6) == nullptr)
            i++;
        tokens.push_back({text.substr(start, i - start), line});
    }
    return tokens;
}

static std::string at_line(const Token &t)
{
    return "tavro.conf: line " + std::to_string(t.line) + ": ";
}

static std::string pair_text(const std::vector<Token> &tokens, size_t k)
{
    return "pair " + std::to_string(k + 1) + " \"" + shortened(tokens[2 * k].bytes) + " " +
           shortened(tokens[2 * k + 1].bytes) + "\"";
}

// The first token that load_rules reads and finds too long, or -1.
static long stopping_token(const std::vector<Token> &tokens)
{
    for (size_t j = 0; j < tokens.size() && j < static_cast<size_t>(TOKENS_READ); j++)
        if (tokens[j].bytes.size() > LONGEST_TOKEN)
            return static_cast<long>(j);
    return -1;
}

void scan_rules_text(const std::string &text, Findings *warnings)
{
    std::vector<Token> tokens = split_tokens(text);
    size_t n = tokens.size();
    size_t pairs = n / 2;
    bool lone = n % 2 == 1;
    size_t last = n - 1;

    long stop = stopping_token(tokens);
    if (stop >= 0) {
        const Token &t = tokens[static_cast<size_t>(stop)];
        warn(warnings, at_line(t) + "token " + std::to_string(stop + 1) + " has " +
                            std::to_string(t.bytes.size()) + " bytes, more than 511; tavro stops reading there");
        size_t first_lost = static_cast<size_t>(stop) / 2;
        for (size_t k = first_lost; k < pairs && k < static_cast<size_t>(MAX_RULES); k++)
            warn(warnings, at_line(tokens[2 * k]) + pair_text(tokens, k) + " is lost");
        if (lone && last < static_cast<size_t>(TOKENS_READ))
            warn(warnings, at_line(tokens[last]) + "last token \"" + shortened(tokens[last].bytes) +
                                "\" is lost");
    } else if (lone && last < static_cast<size_t>(TOKENS_READ)) {
        warn(warnings, at_line(tokens[last]) + "last token \"" + shortened(tokens[last].bytes) +
                            "\" has no partner; tavro ignores it");
    }
    // load_rules never reads past the tenth pair.
    for (size_t k = MAX_RULES; k < pairs; k++)
        warn(warnings, at_line(tokens[2 * k]) + pair_text(tokens, k) + " is past the tenth; tavro ignores it");
    if (lone && last >= static_cast<size_t>(TOKENS_READ))
        warn(warnings, at_line(tokens[last]) + "last token \"" + shortened(tokens[last].bytes) +
                            "\" is past the tenth pair; tavro ignores it");
}
