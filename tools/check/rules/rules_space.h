// What fscanf's "%s" takes as white space in the C locale, as load_rules
// reads tavro.conf: every reading of the file's tokens splits with it.
#pragma once

#include <cstring>
#include <string>

inline bool is_rules_space(char c)
{
    return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr;
}

// The next token of text from *i on, as "%s" takes it: true with *start
// and *i around it and *line the line it is on, false at the end.
inline bool next_rules_token(const std::string &text, size_t *i, int *line, size_t *start)
{
    while (*i < text.size() && is_rules_space(text[*i])) {
        *line += text[*i] == '\n';
        ++*i;
    }
    if (*i >= text.size())
        return false;
    *start = *i;
    while (*i < text.size() && !is_rules_space(text[*i]))
        ++*i;
    return true;
}
