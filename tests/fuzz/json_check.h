// tavro-check's JSON string writer (report.h's append_json_chars) on one
// fuzz input, the input's bytes taken as a name: the string is JSON text
// of printable UTF-8, gives the bytes back, and is what a JSON library
// reads as the same string where the bytes are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// "" when the string written for the input keeps all that; otherwise what
// it broke.
std::string check_json_input(const uint8_t *data, size_t size);
