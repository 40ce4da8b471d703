// tavro.conf read a second time, on its own, for what load_rules passes
// over: the token that stops it, the pairs lost after that token, the
// pairs past the tenth and a last token without a partner. Kept apart
// from the messages, so that the fuzz target can hold this reading to
// its reference reader.
#pragma once

#include "launch/launch_rules.h"

#include <cstddef>
#include <string>
#include <vector>

struct RulesToken {
    std::string bytes;  // NUL bytes included, cut one byte past LONGEST_TOKEN
    int line = 0;       // counted from 1
    size_t size = 0;    // its whole length, as load_rules counts it
};

// What becomes of a pair, or of a last token without a partner.
enum TokenFate {
    FATE_KEPT,        // a rule
    FATE_LOST,        // at or after the token that stops the reading
    FATE_PAST_TENTH,  // never read: tavro reads ten pairs
    FATE_NO_PARTNER,  // read, and dropped for want of a partner
};

// The tokens tavro reads (the first twenty), those just past them, the
// last, and how many there are: all a finding needs, at any file size.
struct RulesReading {
    std::vector<RulesToken> read;
    std::vector<RulesToken> past;  // the first twenty past the tenth pair
    RulesToken last;
    size_t count = 0;
    long stop = -1;  // index of the first token load_rules finds too long, or -1

    size_t pairs() const { return count / 2; }
    bool lone() const { return count % 2 == 1; }
    // Pair k, counted from 0, below pairs().
    TokenFate pair_fate(size_t k) const;
    // The last token, when lone().
    TokenFate last_fate() const;
};

// Tokens as fscanf's "%s" splits them in the C locale.
RulesReading read_rules_text(const std::string &text);
