// Reading back what the recorder program wrote.
#pragma once

#include <string>
#include <vector>

struct Record {
    std::vector<std::string> argv;
    std::string cwd;
    std::vector<std::string> env;  // NAME=value
    // The value of one variable, or nullptr-like empty with found false.
    bool has_env(const std::string &name, std::string *value = nullptr) const;
};

// False when the file is missing, so "the recorder never ran" shows.
bool read_record(const std::string &path, Record *record);

// The recorder program built with the tests.
std::string recorder_path();
