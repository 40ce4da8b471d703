// One fuzz input checked against a reference reader written for the test:
// the bytes become a tavro.conf that load_rules reads, and names go
// through match_rule. Shared by the libFuzzer target and the gtest suite,
// which replays the seeds and every finding kept as a regression case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The input is the rules file's bytes, optionally followed by
// NAMES_MARKER and names, one a line.
extern const std::string NAMES_MARKER;

// "" when load_rules and match_rule agree with the reference on every
// byte; otherwise what differed.
std::string check_rules_input(const uint8_t *data, size_t size);
