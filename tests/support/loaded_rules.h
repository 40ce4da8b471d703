// The rules tavro's own load_rules reads from a text, through a file, its
// words to stdout caught; given back at the end.
#pragma once

#include "caught_stdout.h"
#include "launch/launch_rules.h"
#include "temp_tree.h"

#include <string>

struct Loaded {
    LaunchRules rules = {};
    explicit Loaded(const std::string &text)
    {
        TempDir dir;
        write_file(dir / "tavro.conf", text);
        with_stdout_caught([&] { load_rules((dir / "tavro.conf").c_str(), &rules); });
    }
    ~Loaded() { free_rules(&rules); }
    Loaded(const Loaded &) = delete;
};
