#include "walk/walk_steps.h"

#include <algorithm>

// The ends are a few bytes: no call to memcmp for them.
static bool same_bytes(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return false;
    return true;
}

// match_rule's answer depends on a name's last longest_suffix bytes
// alone (or on the whole of a shorter name): which suffixes end it. A
// folder's names mostly end alike, so the answer is kept by that end for
// a few ends, and the browser's own match_rule is asked once an end; a
// command is still written by it, from the one rule that takes the name.
int match_name(Walk *walk, const std::string &name, char *command)
{
    RuleMemory &memory = walk->rule_memory;
    size_t keep = std::min(name.size(), memory.longest_suffix);
    const char *end = name.data() + name.size() - keep;
    for (size_t k = 0; k < memory.filled; k++) {
        const RuleMemory::Slot &slot = memory.slots[(memory.last + k) % RuleMemory::SLOTS];
        if (slot.end.size() != keep || !same_bytes(slot.end.data(), end, keep))
            continue;
        memory.last = (memory.last + k) % RuleMemory::SLOTS;
        if (slot.rule < 0 || command == nullptr)
            return slot.rule;
        LaunchRules one = {};
        one.suffixes[0] = walk->rules->suffixes[slot.rule];
        one.launchers[0] = walk->rules->launchers[slot.rule];
        one.count = 1;
        match_rule(name.c_str(), &one, command);
        return slot.rule;
    }
    char ignored[COMMAND_BUFFER_SIZE];
    int rule = match_rule(name.c_str(), walk->rules, command == nullptr ? ignored : command);
    memory.last = memory.next;
    memory.next = (memory.next + 1) % RuleMemory::SLOTS;
    memory.filled = std::min(memory.filled + 1, RuleMemory::SLOTS);
    RuleMemory::Slot &slot = memory.slots[memory.last];
    slot.end.assign(end, keep);
    slot.rule = rule;
    return rule;
}
