// libFuzzer target: every input is checked by check_rules_input,
// check_fix_input and check_json_input, and a disagreement stops the run
// with the input saved (a crash file).
#include "fix_check.h"
#include "json_check.h"
#include "rules_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string problem = check_rules_input(data, size);
    if (problem.empty())
        problem = check_fix_input(data, size);
    if (problem.empty())
        problem = check_json_input(data, size);
    if (!problem.empty()) {
        fprintf(stderr, "tavro rules mismatch: %s\n", problem.c_str());
        abort();
    }
    return 0;
}
