/*
 * Keeps the bound on tavro.conf in one place, for reading, testing and wording.
 */
#include "start/start.h"

#include "launch/launch_rules.h"

#include <string>

std::string too_large_verdict()
{
    return "holds more than " + std::to_string(RULES_READ_LIMIT) + " bytes, far past the ten pairs of tokens of at most " +
           std::to_string(LONGEST_TOKEN) + " bytes that tavro reads: it is not a rules file";
}

bool read_rules_bytes(const std::string &name, std::string *bytes, std::string *why)
{
    return read_regular_file(name, bytes, why, static_cast<size_t>(RULES_READ_LIMIT) + 1);
}

bool over_read_limit(const std::string &bytes)
{
    // The one byte read beyond the bound decides: 1048576 bytes pass, 1048577 are over.
    return bytes.size() > static_cast<size_t>(RULES_READ_LIMIT);
}
