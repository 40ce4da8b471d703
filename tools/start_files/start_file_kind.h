// What a start file (Vera.ttf, tavro.conf) is as tavro will find it, and
// what tavro does at start then: tavro-check warns in these words and
// tavro-desktop stops or notes in them, so both say the same of a folder;
// tavro-check's walk says a symlink that leads nowhere in them too.
#pragma once

#include <string>
#include <sys/types.h>

// What tavro does then, for every line that ends in it.
// Without a font it can open.
inline const std::string BACK_TO_MENU = "tavro goes straight back to the menu";
// Without a rule.
inline const std::string NO_FILE_STARTS = "no file can start";
// Opening a FIFO to read waits for a writer, before the first frame.
inline const std::string BLOCKS_AT_START = "tavro blocks at start, waiting to read it, and never draws a screen";

// The two start files: what follows from their troubles differs.
enum StartFile { START_FONT, START_RULES };

struct StartFileKind {
    bool readable = false;   // a regular file that opens for reading: tavro reads it
    bool missing = false;    // no entry of that name at all
    bool may_block = false;  // tavro may wait at start to read it and never draw: a FIFO, a terminal
    std::string what;        // what it is instead ("missing", "a FIFO, not a regular file", ...); "" when readable
    std::string then;        // what tavro does at start then; "" when readable or not known
};

// Looks at `path`, the start file `file`, opening nothing but a regular
// file, and that without waiting.
StartFileKind start_file_kind(const char *path, StartFile file);
// "what; then", or what alone when nothing is known of then.
std::string start_file_words(const StartFileKind &kind);
// A symlink that leads to no file, by the error of the stat that followed
// it: "a symlink to nothing" (ENOENT) or "a symlink loop" (ELOOP), with
// the words for several, as tavro-check's walk tells them of files; null
// for any other error.
struct SymlinkWords {
    const char *one, *many;
};
const SymlinkWords *dead_symlink(int error);
// What an entry of a kind other than a regular file is called, for one
// and for several ("a FIFO", "FIFOs"); null for a regular file, a
// symlink or a kind without a name here.
struct KindWords {
    const char *one, *many;
};
const KindWords *kind_words(mode_t mode);
// What a failed call's error means, in words an owner knows, with the
// system's own text after: "not allowed for your user on this PC
// (Permission denied)".
std::string plain_error(int error);
// "cannot be looked at: " and plain_error: a stat that failed with error.
std::string cannot_be_looked_at(int error);
