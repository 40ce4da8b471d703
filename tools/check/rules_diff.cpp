#include "fix_rules.h"

static const char NAME[] = "tavro.conf";

// UTF-16 is compared as the text it holds, which is what the fix keeps,
// and shown escaped, as its bytes were never text to print.
std::string rules_diff(const std::string &old_bytes, const std::string &new_bytes)
{
    DecodedRules decoded = decode_rules_bytes(old_bytes);
    if (decoded.utf16 && decoded.not_sure.empty())
        return unified_diff(decoded.text, new_bytes, {std::string(NAME) + " (UTF-16, decoded)", NAME, true});
    return unified_diff(old_bytes, new_bytes, {NAME, NAME, false});
}
