// The steps of fix_rules_text on the decoded text, in their order: the
// lines and tokens that go, the remedies of the pairs that tavro then
// reads, and what is left as it is.
#pragma once

#include "fix/fix.h"

#include <cstddef>
#include <string>
#include <vector>

// A token as fscanf's "%s" splits it in the C locale, where it stands.
struct FixToken {
    size_t start = 0, end = 0;  // its bytes in the decoded text
    int line = 0;               // counted from 1, as the owner's editor counts
    bool first_on_line = false, last_on_line = false;
    std::string text;      // its bytes in the fixed file
    bool removed = false;  // left out of the fixed file
};

struct FixWork {
    std::string text;  // decoded
    std::vector<FixToken> tokens;
    std::vector<size_t> cuts;  // pairs of byte offsets [from, to) left out, in no order
    std::vector<FixLine> changed, not_fixed;
};

// Whether the text begins with a UTF-8 or a UTF-16 byte-order mark.
bool begins_with_mark(const std::string &text);
// Every token of the text, in order.
std::vector<FixToken> fix_tokens(const std::string &text);
// Lines whose first token begins with '#', and '=' or ':' alone between
// two words of a line: cut, with what they held said.
void drop_comments_and_separators(FixWork *work);
// The tokens tavro reads from the fixed file as pairs: indexes into
// work->tokens, two a pair, and in *stop the kept token that stops
// reading (longer than LONGEST_TOKEN), or -1.
std::vector<size_t> read_pairs(const FixWork &work, long *stop);
// The first pair whose suffix ends its line while its launcher does not
// end its own: a word without its partner, after which every pair is
// shifted, by its index in pairs (two a pair); pairs.size() when none.
size_t first_shifted_pair(const FixWork &work, const std::vector<size_t> &pairs);
// A swapped pair swapped back, a leading '*' dropped from a suffix, and
// the case changes, on the pairs tavro reads; the first two before the
// pairs shift only, since the words are paired as their owner meant
// only there.
void mend_pairs(FixWork *work, const std::vector<size_t> &pairs, const std::vector<CaseChange> &case_changes);
// What stays wrong, and why it is not mended.
void tell_unfixed(FixWork *work, const std::vector<size_t> &pairs, long stop);
// The decoded text with the cuts left out and each kept token's text.
std::string fixed_text(const FixWork &work);
// A token quoted for a line, as the checker shows tokens.
std::string quoted(const std::string &token);
// Two tokens quoted together, as a pair is.
std::string quoted_pair(const std::string &first, const std::string &second);
// "tavro.conf: line N: ", which begins a line about line N.
std::string about_line(int line);
