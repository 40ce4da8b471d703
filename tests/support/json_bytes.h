// JSON strings as tavro-check --json writes them, read back to their
// bytes: valid UTF-8 as it is, and each lone surrogate U+DC80 to U+DCFF
// as the byte 0x80 to 0xFF it stands for. For the lines that parsers
// refuse for such a surrogate, and for the fuzz target's check of the
// writer. No GoogleTest here: the fuzz target links it too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The JSON string that begins at text[*at] (its opening quote), as bytes;
// *at moves past its closing quote. False where it is none: a control
// byte or a bad escape inside, no closing quote, a surrogate that stands
// for no byte and is no half of a pair.
bool json_string_bytes(std::string_view text, size_t *at, std::string *bytes);

// The bytes of the string value of "key" in a one-line JSON object; false
// where the line has no such string.
bool json_field_bytes(std::string_view line, const std::string &key, std::string *bytes);
