// A launcher run as a child of tavro-desktop, waited for as system()
// waits, and what became of it.
#pragma once

struct ChildOutcome {
    int start_error;  // errno of a launch that could not start, else 0
    int wait_status;  // the child's wait status once it ran
};

// Runs command with argv {command, name}, in this directory and
// environment, descriptors above 2 closed; SIGINT and SIGQUIT are
// ignored here until it ends.
ChildOutcome run_child(const char *command, const char *name);

// Whether the file is an ELF program for 32-bit ARM, as the console's are.
bool is_arm_elf(const char *path);

// The one stderr line for a launch that could not start, or for a child
// that failed or was killed; nothing for a child that exited with 0.
void report_start_error(const char *command, int error);
void report_child_end(const char *command, int wait_status);
