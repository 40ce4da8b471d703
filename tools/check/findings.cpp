/*
 * Appends to the caller's list, so findings keep the order they were told in.
 */
#include "findings.h"

void warn(Findings *findings, const std::string &text)
{
    findings->push_back({WARNING, text});
}

void note(Findings *findings, const std::string &text)
{
    findings->push_back({NOTE, text});
}
