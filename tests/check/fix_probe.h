// The writer of --fix run through fix_writer_probe, and what a folder
// holds before and after.
#pragma once

#include "child.h"
#include "fs_images.h"
#include "temp_tree.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProbeRun {
    int status = -1;     // raw wait status
    int exit_code = -1;  // -1 when it did not exit (killed)
    bool killed = false;  // by SIGKILL
    std::string out;
    std::vector<std::string> lines;  // the writer's lines, without "result: "
    std::string result;              // "written", "not needed", "refused", "failed"; "" when killed
};

// The probe on folder's tavro.conf with new_bytes, umask 022, the extra
// VAR=value settings in its environment. With old_bytes, those are the
// bytes the fix read; without, the probe reads tavro.conf first. With
// as_nobody, a copy of it runs as uid 65534.
ProbeRun run_probe(const std::string &folder, const std::string &new_bytes,
                   const std::vector<std::string> &env = {}, const std::string *old_bytes = nullptr,
                   bool as_nobody = false);
// The probe's command line for that, its input file made in inputs.
std::vector<std::string> probe_argv(const std::string &folder, const std::string &new_bytes,
                                    const TempDir &inputs);

// A program that stops itself on the way (the seam's "stop" action), so
// that the test can do something while it stands there, then lets it go
// on. Its stdout and stderr go to files of its own; it is killed if the
// test ends first.
struct StoppedRun {
    pid_t pid = -1;
    TempDir files;
    int status = -1;  // its wait status once it has ended
    StoppedRun() = default;
    StoppedRun(const StoppedRun &) = delete;
    StoppedRun &operator=(const StoppedRun &) = delete;
    ~StoppedRun();
    // Starts argv with the VAR=value settings and umask 022, and waits
    // until it stops or ends: true when it stands stopped.
    bool start(const std::vector<std::string> &argv, const std::vector<std::string> &env);
    // Lets it go on and waits for its end; its stdout, and its stderr
    // in *err where asked.
    ChildResult finish(std::string *err = nullptr);
};
// What a probe run printed, read back from its output and status (also
// when a child ran it and printed what it printed).
ProbeRun probe_result(const ChildResult &child);
// The probe's --leftover answer: "leftover" or "none".
std::string probe_leftover(const std::string &folder);

// Whether one of the lines holds text.
bool says(const ProbeRun &run, const std::string &text);
std::string joined(const ProbeRun &run);

struct FolderEntry {
    mode_t mode = 0;     // lstat's, type included
    ino_t inode = 0;
    std::string bytes;   // a regular file's; a symbolic link's target
};
// The folder's entries by name, "." and ".." left out.
using FolderState = std::map<std::string, FolderEntry>;
FolderState folder_state(const std::string &dir);
// The names, for a failure message.
std::string names_in(const FolderState &state);
// The same names, each with the same mode, inode and bytes.
bool same_folder(const FolderState &a, const FolderState &b);
// The regular files of from copied into to with their modes: what a child
// in a mount namespace of its own hands back.
void copy_folder(const std::string &from, const std::string &to);

// body run in a child in a private mount namespace, its return value the
// exit code; false with why_not when no namespace can be made here.
bool in_private_mounts(const std::function<int()> &body, ChildResult *result, std::string *why_not);

// Fills dir's file system with one file, "filler", until a write fails,
// then gives back `spare` bytes of it. The error that stopped the
// filling, or 0 when it could not be filled.
int fill_up(const std::string &dir, off_t spare);

// A small FAT image (make_small_fat_image, 1 MiB) holding the files,
// mounted with fusefat at work/card.
struct FatCard {
    std::string image, dir;
    std::unique_ptr<FuseMount> mount;
    MountTrouble trouble;
    // Names are paths inside the image, without the leading "/"; false with
    // trouble said.
    bool make(const TempDir &work, const std::vector<std::pair<std::string, std::string>> &files);
    // Unmounted and mounted again: what reached the image, not a cache.
    bool remount();
};
