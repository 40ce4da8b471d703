// tavro-check's fixer (tools/check/fix/fix.h) on one fuzz input, held
// to what any fix must keep: the fixed file reads as the reference reads
// it and holds nothing the fixer mends, the lines that were right come
// through unchanged and in order, and fixing it again changes nothing;
// with the input's names, no name that starts with the old file starts
// with another launcher with the fixed one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// "" when the fix of the input's rules file keeps all that; otherwise
// what it broke. The input is as check_rules_input takes it.
std::string check_fix_input(const uint8_t *data, size_t size);
