#include "fix/fix_steps.h"
#include "text/text.h"

std::string quoted(const std::string &token)
{
    return "\"" + shortened(token) + "\"";
}

std::string quoted_pair(const std::string &first, const std::string &second)
{
    return "\"" + shortened(first) + " " + shortened(second) + "\"";
}

std::string about_line(int line)
{
    return "tavro.conf: line " + std::to_string(line) + ": ";
}
