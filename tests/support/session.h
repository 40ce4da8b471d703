// One run of the shipped tavro binary under the script harness: started
// in a fixture directory, optionally in the mount namespace where the
// device menu is the recorder, watched until it leaves or the script ends.
#pragma once

#include "record.h"
#include "script.h"
#include "temp_tree.h"

#include <memory>
#include <string>
#include <vector>

struct SessionOptions {
    std::string start_dir;
    Script script;
    // In the namespace where /usr/gp2x/gp2xmenu is the recorder; without
    // it the machine's own /usr is seen, where no menu exists.
    bool with_menu = true;
    // As uid/gid 65534, so permission checks apply.
    bool as_nobody = false;
    // stdout on a terminal instead of a pipe. On a pipe it is fully
    // buffered, so a line the program never flushed is lost when the
    // session ends with SIGKILL: a session that ends that way and checks
    // what was printed needs this. On a pipe, only a flush gets a line out
    // across an exec, which the sessions that end in one rely on.
    bool on_terminal = false;
    // The program to start instead of the built tavro, such as the
    // tavro.gpe of an installed card folder; the emulator stays in front.
    std::string program;
};

struct HarnessStep {
    std::string text;  // press_line(...), "frame before", ...
    long flips;        // SDL_Flip calls before the step ran
};

struct Session {
    // False when the session could not run here; why_not says why and
    // must_fail whether that is a failure rather than a skip.
    bool ran = false;
    bool must_fail = false;
    std::string why_not;

    std::string out;   // stdout of tavro and of what replaced it
    int status = -1;   // raw wait status
    // The program was still running once the script had ended, and the
    // test ended it with SIGKILL.
    bool killed = false;
    bool timed_out = false;
    std::vector<std::string> env;  // the environment tavro was given

    bool recorded = false;  // the recorder ran (menu or launcher)
    Record record;

    std::vector<HarnessStep> steps;
    bool script_done = false;          // the harness played every step
    long done_flips = -1;              // flips when it had
    std::vector<std::string> errors;   // harness complaints about the script
    std::vector<std::string> dropped;  // window-system events kept from tavro

    std::unique_ptr<TempDir> work;
    std::string frame_path(const std::string &name) const;
    // Flips between the start of step `from` and of the next step after
    // it (or the end of the script); -1 when that is not known.
    long flips_during(size_t from) const;
    // Index of the first step with this text at or after `start`, or -1.
    int find_step(const std::string &text, size_t start = 0) const;
};

Session run_session(const SessionOptions &options);

// Call first in a test: false (after skipping or failing the test) when
// the session could not run.
bool session_ran(const Session &session);

// Whether the exit status is a normal exit with this code.
bool exited_with(const Session &session, int code);

// With TAVRO_E2E_SHOTS set, copies a frame there as <shot>.bmp for the
// screenshots in docs/ (tests/e2e/make-shots).
void keep_shot(const Session &session, const std::string &frame, const std::string &shot);
