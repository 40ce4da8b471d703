// tavro-check on small cards: one problem each, with the exact warning
// lines and exit code, and a clean card.
#include "check_run.h"

#include "fixture_trees.h"
#include "screen_probe.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// mkfifo fails on a name that already exists, which is why the cards that turn Vera.ttf or
// tavro.conf into a FIFO unlink the file first. Throwing ends the case at its setup, before the
// check runs on a card that lacks its problem.
static void make_fifo(const std::string &path)
{
    if (mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo " + path);
}

// bind is what creates the entry in the folder. Like mkfifo it refuses a name that exists, so a
// caller replacing a file must unlink it first.
static void make_socket(const std::string &path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed, so the path copied in below is already followed by a NUL; std::string::copy adds
    // none.
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    // ">=" and not ">": a path that filled sun_path to its last byte would leave no room for the
    // NUL. The whole path counts, the temporary folder's part included.
    if (fd < 0 || path.size() >= sizeof addr.sun_path)
        throw std::runtime_error("socket " + path);
    path.copy(addr.sun_path, path.size());
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
        throw std::runtime_error("bind " + path);
    // Closing the descriptor does not remove the name: the socket entry stays on the card with
    // nobody listening.
    close(fd);
}

// What SDL_ttf says of a file that is no font, in this build's words.
static std::string font_error(const std::string &path)
{
    TTF_Init();
    TTF_Font *font = TTF_OpenFont(path.c_str(), 15);
    // The message is copied before TTF_CloseFont and TTF_Quit run, so neither can change it.
    // "opened" stands in for a message when the file turns out to be a font after all.
    std::string error = font == nullptr ? SDL_GetError() : "opened";
    if (font != nullptr)
        TTF_CloseFont(font);
    TTF_Quit();
    return error;
}

// --- Vera.ttf damaged as a flipped bit or two leaves it -------------------
// Found by its tables, as FreeType finds them, never by fixed offsets.

static unsigned be16(const std::string &font, size_t at)
{
    // The casts keep a byte from 0x80 up from turning negative and spreading ones over the high
    // byte. The bytes 01 02 give 258. at() throws past the end of the file, so a bad offset fails
    // the case instead of reading stray memory.
    return static_cast<unsigned char>(font.at(at)) << 8 | static_cast<unsigned char>(font.at(at + 1));
}

// Two 16-bit halves, high one first: 0x0001 and 0x0203 give 0x00010203. Used for the offsets that
// the table directory and the cmap hold.
static size_t be32(const std::string &font, size_t at)
{
    return static_cast<size_t>(be16(font, at)) << 16 | be16(font, at + 2);
}

// Where the table directory lists the table `tag`.
static size_t table_record(const std::string &font, const char *tag)
{
    // The count of tables is at byte 4, and the records follow from byte 12, 16 bytes each with
    // the tag first; the third record is at 12 + 32 = 44. What is returned is the place of the
    // record, not of the table, so that a caller can damage the tag itself.
    for (size_t i = 0, n = be16(font, 4); i < n; i++)
        if (font.compare(12 + 16 * i, 4, tag) == 0)
            return 12 + 16 * i;
    throw std::runtime_error(std::string("no table ") + tag + " in Vera.ttf");
}

// A record holds tag, checksum, offset and length, four bytes each, so the offset is at 8. It
// counts from the start of the file and can be used as an index into the font's bytes as it is.
static size_t table_at(const std::string &font, const char *tag)
{
    return be32(font, table_record(font, tag) + 8);
}

// The glyph of an ASCII character, from the Unicode cmap (platform 3,
// encoding 1, format 4).
static unsigned glyph_of(const std::string &font, unsigned char c)
{
    // The cmap starts with a version and a count, then has records of 8 bytes: platform, encoding
    // and a 32-bit offset. That offset counts from the start of the cmap, not of the file, hence
    // the sum for sub.
    size_t cmap = table_at(font, "cmap");
    for (size_t i = 0, n = be16(font, cmap + 2); i < n; i++) {
        size_t record = cmap + 4 + 8 * i;
        size_t sub = cmap + be32(font, record + 4);
        if (be16(font, record) != 3 || be16(font, record + 2) != 1 || be16(font, sub) != 4)
            continue;
        // Format 4 keeps four parallel arrays of 16-bit values, and byte 6 holds twice the number
        // of segments. Two bytes of padding lie between the end codes and the start codes. With 3
        // segments the arrays start at sub + 14, + 22, + 28 and + 34.
        size_t segments = be16(font, sub + 6) / 2, ends = sub + 14, starts = ends + 2 * segments + 2,
               deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
        for (size_t k = 0; k < segments; k++) {
            // Segments are sorted by end code, so the first one that does not end before c is the
            // only one that can hold it.
            if (c > be16(font, ends + 2 * k))
                continue;
            unsigned start = be16(font, starts + 2 * k), delta = be16(font, deltas + 2 * k),
                     range = be16(font, ranges + 2 * k);
            // c falls in the gap before this segment, so this subtable has no glyph for it. The
            // search goes on with the next cmap record and ends in the throw if none has it.
            if (c < start)
                break;
            // A range of 0 means the glyph comes from the character code and delta alone.
            // Otherwise range is a distance in bytes from its own entry in the ranges array, which
            // is why ranges + 2 * k is added to it, to the glyph listed for the segment's first
            // character.
            unsigned g = range == 0 ? c : be16(font, ranges + 2 * k + range + 2 * (c - start));
            // delta is read as unsigned though it may stand for a negative number, and the mask
            // makes the sum wrap as the format wants: c = 46 with delta 0xFFE3 (-29) gives 65553,
            // which is cut to 17.
            return (g + delta) & 0xFFFF;
        }
    }
    throw std::runtime_error("no glyph for '" + std::string(1, static_cast<char>(c)) + "' in Vera.ttf");
}

// The font's bytes with one bit flipped.
static std::string flipped(std::string font, size_t byte, int bit)
{
    // The font came by value, so the caller's bytes stay whole. Bit 0 is the lowest: flipping it
    // in "f" (0x66) gives "g" (0x67).
    font.at(byte) = static_cast<char>(font.at(byte) ^ (1 << bit));
    return font;
}

// The card's Vera.ttf replaced by the real one's bytes, damaged.
static void damage_font(const std::string &card, std::string (*damage)(const std::string &font))
{
    // The old entry goes first, so the damaged bytes land in a new file whatever the old entry
    // was. The result of unlink is ignored on purpose of use: the source is vera_path(), so this
    // also works on a card that has no font yet.
    unlink((card + "/Vera.ttf").c_str());
    write_file(card + "/Vera.ttf", damage(read_file(vera_path())));
}

// What the check says of a font that opens but draws nothing for some of
// what tavro draws first in the card's folder (machine's view).
static std::string draws_nothing(const std::string &texts, const std::string &then)
{
    // Only the texts and the consequence differ between cards. texts comes with its quotes and
    // commas already in place, as first_texts makes it.
    return "warning: Vera.ttf: opens, but draws nothing for " + texts + "; " + then +
           ": copy Vera.ttf to the card again";
}

// Everything tavro draws first in the card's folder, in the order named.
static std::string first_texts(const std::string &card)
{
    // The path is the resolved one, as the check prints it, so the line also holds where the
    // temporary folder is reached through a symlink.
    return "\"" + real_path(card) + "\", \".\", \"..\", \"->\", \"Vera.ttf\"";
}

// Names in a folder past the 255 entries that tavro keeps.
static std::string dropped_names(const std::string &dir)
{
    // readdir's order is not sorted and cannot be told from the names, so it is read from the
    // folder itself. Call this only once the folder has all its files.
    std::vector<ReadEntry> all = readdir_order(dir);
    std::string names;
    // Each name brings its own leading space, so the caller's text ends right at the colon. Of 302
    // entries, those at index 255 to 264 are named and the other 302 - 255 - 10 = 37 are counted.
    for (size_t i = MAX_ENTRIES; i < all.size() && i < MAX_ENTRIES + 10u; i++)
        names += " \"" + all[i].name + "\"";
    if (all.size() > MAX_ENTRIES + 10u)
        names += " and " + std::to_string(all.size() - MAX_ENTRIES - 10) + " more";
    return names;
}

// What one case needs and expects. The test fills card and args and lays down the plain card; the
// case's build then changes the card and overwrites the fields that differ.
struct CardSetup {
    std::string card;
    std::vector<std::string> args;      // {card} unless the card says otherwise
    std::vector<std::string> warnings;  // exact, in order
    std::vector<std::string> notes;     // exact, in order, when check_notes
    // While this is false, the notes are not compared at all. To claim that a card gives no notes,
    // a case must set it and leave notes empty.
    bool check_notes = false;
    // A case that expects no warnings has to set 0 itself; nothing derives it from the list.
    int exit_code = 1;                  // 0 when there is no warning
};

// One row of the table below. build is a plain function pointer, so the lambdas can capture
// nothing: whatever a case needs has to come through the CardSetup.
struct Card {
    const char *problem;
    // Fills the card (which has Vera.ttf and "run *" unless it says
    // otherwise) and says what to expect.
    void (*build)(CardSetup *s);
};

// A clause and not a whole line: the two FIFO cards put the file's name and kind before it.
static const char *const BLOCKS = "tavro blocks at start, waiting to read it, and never draws a screen";
static const char *const NO_FONT = "warning: Vera.ttf: missing; tavro goes straight back to the menu";
// What tavro itself prints, quoted by the check. It comes before the check's own findings on
// tavro.conf.
static const char *const STOPPED = "warning: tavro prints: Stopped reading 'tavro.conf' at a token longer than 511 bytes.";

// Warnings are compared as whole lists, so both the wording and the order count. A case that calls
// add_rules replaces the "run *" file, so line and rule numbers count from the case's own text.
static const Card CARDS[] = {
    {"no Vera.ttf", [](CardSetup *s) {
         unlink((s->card + "/Vera.ttf").c_str());
         s->warnings = {NO_FONT};
     }},
    {"Vera.ttf that is no font", [](CardSetup *s) {
         unlink((s->card + "/Vera.ttf").c_str());
         write_file(s->card + "/Vera.ttf", "not a font\n");
         s->warnings = {"warning: Vera.ttf: SDL_ttf cannot open it at size 15 (" + font_error(s->card + "/Vera.ttf") +
                        "); tavro goes straight back to the menu"};
     }},
    // head's indexToLocFormat, 0 in Vera.ttf, says how loca lists where
    // each glyph lies: as 1, every glyph is found empty.
    {"Vera.ttf that opens but draws nothing, its loca read in the wrong form", [](CardSetup *s) {
         // indexToLocFormat is the 16-bit value at byte 50 of head, high byte first. Bit 0 of byte
         // 51 is thus its lowest bit, and flipping it turns 0 into 1.
         damage_font(s->card, [](const std::string &font) { return flipped(font, table_at(font, "head") + 51, 0); });
         s->warnings = {draws_nothing(first_texts(s->card),
                                      "tavro's screen stays empty: its colours, without a path, a name or the arrow")};
     }},
    // "fpgm", the font program the glyphs' hints call, listed as "gpgm":
    // the font opens, and no glyph loads, so no text renders.
    {"Vera.ttf that opens without its font program, which renders no text", [](CardSetup *s) {
         // The damage is to the tag in the directory, not to the table: the record's first byte
         // goes from "f" to "g", and a search for "fpgm" finds nothing.
         damage_font(s->card, [](const std::string &font) { return flipped(font, table_record(font, "fpgm"), 0); });
         // The same texts as in the card above but another outcome: there the texts render as
         // nothing on a coloured screen, here rendering itself fails and no screen is shown.
         s->warnings = {draws_nothing(first_texts(s->card), "tavro never shows its screen, which stays black")};
     }},
    // The "." glyph ends where it starts: "." and ".." draw nothing, the
    // rest does (the next glyph, "/", now draws a dot).
    {"Vera.ttf whose dot has no outline", [](CardSetup *s) {
         damage_font(s->card, [](const std::string &font) {
             // loca in its short form: offsets of two bytes.
             if (be16(font, table_at(font, "head") + 50) != 0)
                 throw std::runtime_error("Vera.ttf's loca is not in its short form");
             // The changes go into a copy, while the offsets are still read from the whole font.
             std::string damaged = font;
             size_t loca = table_at(font, "loca"), dot = glyph_of(font, '.');
             // A glyph's data runs from its own loca entry to the next one, and equal entries mean
             // no outline. Copying entry dot over entry dot + 1 empties the glyph: for glyph 17
             // the two bytes at loca + 34 go over those at loca + 36.
             damaged.replace(loca + 2 * (dot + 1), 2, font.substr(loca + 2 * dot, 2));
             return damaged;
         });
         s->warnings = {draws_nothing("\".\", \"..\"", "tavro's screen leaves them out")};
     }},
    {"Vera.ttf that is a FIFO", [](CardSetup *s) {
         unlink((s->card + "/Vera.ttf").c_str());
         make_fifo(s->card + "/Vera.ttf");
         // Two findings on one file: the first on what opening it does to tavro at start, the
         // second on how it looks in the listing.
         s->warnings = {"warning: Vera.ttf: a FIFO, not a regular file; " + std::string(BLOCKS),
                        "warning: Vera.ttf: a FIFO; tavro lists it as a file"};
     }},
    {"no tavro.conf", [](CardSetup *s) {
         unlink((s->card + "/tavro.conf").c_str());
         s->warnings = {"warning: tavro.conf: missing; no file can start"};
     }},
    {"tavro.conf that is a FIFO", [](CardSetup *s) {
         unlink((s->card + "/tavro.conf").c_str());
         make_fifo(s->card + "/tavro.conf");
         s->warnings = {"warning: tavro.conf: a FIFO, not a regular file; " + std::string(BLOCKS),
                        "warning: tavro.conf: a FIFO; tavro lists it as a file"};
     }},
    {"Vera.ttf that is a folder", [](CardSetup *s) {
         unlink((s->card + "/Vera.ttf").c_str());
         make_dir(s->card + "/Vera.ttf");
         // One warning, where a FIFO gives two: a folder is listed as a folder, so there is
         // nothing to say about its entry.
         s->warnings = {"warning: Vera.ttf: a folder, not a regular file; SDL_ttf cannot load it; tavro goes "
                        "straight back to the menu"};
     }},
    {"tavro.conf that is a folder", [](CardSetup *s) {
         unlink((s->card + "/tavro.conf").c_str());
         make_dir(s->card + "/tavro.conf");
         // Linux lets a folder be opened for reading and refuses only the read, so this is neither
         // the missing file nor the blocking one.
         s->warnings = {"warning: tavro.conf: a folder, not a regular file; tavro reads it as an empty file; no "
                        "file can start"};
     }},
    {"tavro.conf that is a socket", [](CardSetup *s) {
         unlink((s->card + "/tavro.conf").c_str());
         make_socket(s->card + "/tavro.conf");
         // Opening a socket by its path fails at once on Linux, so tavro does not block here as it
         // does on a FIFO; it goes on without rules.
         s->warnings = {"warning: tavro.conf: a socket, not a regular file; it cannot be opened; no file can start",
                        "warning: tavro.conf: a socket; tavro lists it as a file"};
     }},
    {"a token of 511 bytes, which tavro reads whole", [](CardSetup *s) {
         // The longest token that still fits. The card with a launcher of 512 bytes below holds
         // the other side of the limit.
         add_rules(s->card, "run *\n" + std::string(511, 'x') + " /bin/cat\n");
         add_program(s->card + "/a.run");
         s->exit_code = 0;
     }},
    {"a token longer than 511 bytes", [](CardSetup *s) {
         // Tokens are counted over the whole file: run, *, sh and /bin/sh are 1 to 4, so the long
         // one is token 5, the suffix of pair 3. Pairs 1 and 2 were read before it and are not
         // reported lost.
         std::string big(600, 'x');
         add_rules(s->card, "run *\nsh /bin/sh\n" + big + " /bin/cat\ntxt /bin/cat\nz\n");
         s->warnings = {STOPPED,
                        "warning: tavro.conf: line 3: token 5 has 600 bytes, more than 511; tavro stops reading there",
                        "warning: tavro.conf: line 3: pair 3 \"" + std::string(60, 'x') + "... (600 bytes) /bin/cat\" is lost",
                        "warning: tavro.conf: line 4: pair 4 \"txt /bin/cat\" is lost",
                        "warning: tavro.conf: line 5: last token \"z\" is lost"};
     }},
    {"a long launcher that stops reading with no pair lost after it", [](CardSetup *s) {
         // 512 is the shortest length that is too long. Here it is a launcher, token 4, so its own
         // pair 2 is lost although its suffix was read.
         add_rules(s->card, "run *\nsh " + std::string(512, '/') + "\n");
         s->warnings = {STOPPED,
                        "warning: tavro.conf: line 2: token 4 has 512 bytes, more than 511; tavro stops reading there",
                        "warning: tavro.conf: line 2: pair 2 \"sh " + std::string(60, '/') + "... (512 bytes)\" is lost"};
     }},
    // The check reads tavro.conf up to 1 MiB; past that it is no rules
    // file, and is read no further.
    {"a tavro.conf of 1 MiB, read as always", [](CardSetup *s) {
         // "run *\n" is 6 bytes and "z\n" is 2, so the spaces bring the file to exactly 1048576.
         // The warning about "z" shows that the file was read to its very end.
         add_rules(s->card, "run *\n" + std::string(1048576 - 8, ' ') + "z\n");
         add_program(s->card + "/a.run");
         s->warnings = {"warning: tavro.conf: line 2: last token \"z\" has no partner; tavro ignores it"};
     }},
    {"a tavro.conf of 1 MiB and a byte, no rules file", [](CardSetup *s) {
         // One space more than above, 1048577 bytes in all. "z" now gets no warning, as the check
         // stops before it.
         add_rules(s->card, "run *\n" + std::string(1048576 - 7, ' ') + "z\n");
         add_program(s->card + "/a.run");
         s->warnings = {"warning: tavro.conf: holds more than 1048576 bytes, far past the ten pairs of tokens of at "
                        "most 511 bytes that tavro reads: it is not a rules file; tavro still reads the rules at its "
                        "start, above, and the check reads no further: write tavro.conf anew with your rules alone "
                        "(a file this size on a card may be a damaged entry: run fsck.vfat on the card)"};
         // Its rules make no lines of their own.
         s->notes = {};
         // With notes empty, this asserts that there is not a single one.
         s->check_notes = true;
     }},
    {"pairs past the tenth", [](CardSetup *s) {
         std::string text;
         for (int i = 0; i < 10; i++)
             text += "s" + std::to_string(i) + " /bin/sh\n";
         // Never read, so too long a token there stops nothing.
         text += std::string(600, 'y') + " /bin/sh\ns11 /bin/sh\n";
         add_rules(s->card, text + "odd\n");
         s->warnings = {"warning: tavro.conf: 2 pairs are past the tenth; tavro ignores them: line 11 \"" +
                            std::string(60, 'y') + "... (600 bytes) /bin/sh\" line 12 \"s11 /bin/sh\"",
                        "warning: tavro.conf: line 13: last token \"odd\" is past the tenth pair; tavro ignores it"};
     }},
    {"a byte-order mark", [](CardSetup *s) {
         // The escape \xBF ends at the "r", which is no hex digit, so the text is three bytes and
         // then "run *".
         add_rules(s->card, "\xEF\xBB\xBFrun *\n");
         add_program(s->card + "/a.run");
         s->warnings = {"warning: tavro.conf: starts with a byte-order mark (EF BB BF, as Notepad writes it); tavro "
                        "takes it as the start of rule 1's suffix, which then matches no name: save the file as UTF-8 "
                        "without a BOM, or as plain ASCII"};
     }},
    {"UTF-16", [](CardSetup *s) {
         // The length is given because the text has NUL bytes; without it the string would end
         // after the first "r". Two bytes of mark and six characters of two bytes make 14.
         add_rules(s->card, std::string("\xFF\xFEr\0u\0n\0 \0*\0\n\0", 14));
         // What tavro makes of it is noise: the one line says it, with
         // the text as written.
         s->warnings = {"warning: tavro.conf: is UTF-16 (Notepad's \"Unicode\"); tavro reads one byte a character, "
                        "so its rules come out as nonsense and on the console no file starts; decoded, it reads "
                        "\"run *\": save it as plain text (ASCII or UTF-8)"};
     }},
    {"a comment line", [](CardSetup *s) {
         add_rules(s->card, "# my rules\nrun *\n");
         add_program(s->card + "/a.run");
         // The five tokens #, my, rules, run and * pair up as "# my" and "rules run", which leaves
         // "*" alone. That is the shift the warning speaks of, and why the "run *" line no longer
         // works.
         s->warnings = {"warning: tavro.conf: line 1: \"#\" begins like a comment, but tavro has no comments: its "
                        "words are read as suffixes and launchers, and every pair after them shifts: delete the line",
                        "warning: tavro.conf: line 2: last token \"*\" has no partner; tavro ignores it"};
         // a.run ends in neither "#" nor "rules", so no file uses these launchers. For a rule that
         // no file uses, the line on a relative launcher is a note; where files do use it, as with
         // "txt show" below, it is a warning.
         s->notes = {"note: rule 1 \"# my\" matches no file in the folder checked",
                     "note: rule 1 \"# my\": \"my\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else",
                     "note: rule 2 \"rules run\" matches no file in the folder checked",
                     "note: rule 2 \"rules run\": \"run\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else"};
         s->check_notes = true;
     }},
    {"a glob-style suffix", [](CardSetup *s) {
         add_rules(s->card, "*.txt /bin/cat\n");
         write_file(s->card + "/readme.txt", "");
         s->warnings = {"warning: rule 1 \"*.txt /bin/cat\": a suffix is matched literally, so \"*.txt\" matches "
                        "only names that end in it, star included; write \".txt /bin/cat\""};
     }},
    {"a suffix in the wrong case", [](CardSetup *s) {
         add_rules(s->card, "gpe *\n");
         add_program(s->card + "/Game.GPE");
         // A rule that matches nothing is otherwise only a note. A name that differs just in case
         // makes it a warning, as the rule was plainly meant for that file.
         s->warnings = {"warning: rule 1 \"gpe *\" matches no file; Game.GPE would match but for case: tavro "
                        "compares suffixes case and all; write the suffix as the name ends"};
     }},
    {"a name that ends in a suffix exactly but is an earlier rule's, which is no matter of case", [](CardSetup *s) {
         add_rules(s->card, "run *\nun /bin/sh\n");
         add_program(s->card + "/a.run");
         // a.run does end in "un", but rule 1 comes first and takes it. Rule 2 is left without a
         // file, and no name differs from it by case, so notes are all it gets.
         s->notes = {"note: rule 2 \"un /bin/sh\" matches no file in the folder checked",
                     "note: rule 2 \"un /bin/sh\": /bin/sh found on this PC as an executable file"};
         s->check_notes = true;
         s->exit_code = 0;
     }},
    {"a rule that matches no file, which is only a note", [](CardSetup *s) {
         add_rules(s->card, "run *\nogg /bin/cat\n");
         add_program(s->card + "/a.run");
         s->notes = {"note: rule 2 \"ogg /bin/cat\" matches no file in the folder checked",
                     "note: rule 2 \"ogg /bin/cat\": /bin/cat found on this PC as an executable file"};
         s->check_notes = true;
         s->exit_code = 0;
     }},
    {"an empty tavro.conf", [](CardSetup *s) {
         add_rules(s->card, "");
         s->warnings = {"warning: tavro.conf: is empty, not one suffix and launcher pair; no file can start"};
     }},
    {"a tavro.conf without one pair", [](CardSetup *s) {
         add_rules(s->card, "run\n");
         // Two findings on one token: the file has no pair at all, and the token itself is left
         // over.
         s->warnings = {"warning: tavro.conf: holds a single token, not one suffix and launcher pair; no file can start",
                        "warning: tavro.conf: line 1: last token \"run\" has no partner; tavro ignores it"};
     }},
    {"a last token without a partner", [](CardSetup *s) {
         // Lines that end in CR LF: the CR counts as white space. Were it part of the token, the
         // warning would not quote a bare "sh".
         add_rules(s->card, "run *\r\nsh\r\n");
         s->warnings = {"warning: tavro.conf: line 2: last token \"sh\" has no partner; tavro ignores it"};
     }},
    {"an earlier suffix ends a later one", [](CardSetup *s) {
         add_rules(s->card, "un *\nrun /bin/sh\n");
         // The first rule that matches wins, and any name that ends in "run" also ends in "un".
         // The other order, "run" before "un", is fine, as a card above shows.
         s->warnings = {"warning: rule 2 \"run /bin/sh\" never wins: rule 1 \"un *\" matches every name it matches"};
     }},
    {"the same suffix twice", [](CardSetup *s) {
         // The repeated suffix has another rule between, so comparing only neighbouring rules
         // would miss it.
         add_rules(s->card, "run *\ntxt /bin/cat\nrun /bin/sh\n");
         s->warnings = {"warning: rule 3 \"run /bin/sh\" never wins: rule 1 \"run *\" has the same suffix"};
     }},
    {"a relative launcher, there in one folder and not in others", [](CardSetup *s) {
         add_rules(s->card, "txt show\n");
         write_file(s->card + "/a.txt", "");
         make_dir(s->card + "/sub");
         write_file(s->card + "/sub/b.txt", "");
         write_file(s->card + "/sub/show", "", 0755);
         make_dir(s->card + "/sub/deeper");
         write_file(s->card + "/sub/deeper/c.txt", "");
         write_file(s->card + "/sub/deeper/show", "", 0644);
         // No .txt file in here, so this folder is not among the 3 that use the launcher, though
         // it lacks show as well.
         make_dir(s->card + "/unused");
         // Directories come first, so the deepest folder is walked first.
         s->warnings = {"warning: rule 1 \"txt show\": \"show\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else; found in 1 of the 3 folders that use it",
                        "warning: rule 1 \"txt show\": sub/deeper/show is not an executable file, show is missing"};
         s->check_notes = true;
     }},
    {"absolute launchers that are missing or not executable", [](CardSetup *s) {
         std::string player = real_path(s->card) + "/player";
         write_file(player, "", 0644);
         add_rules(s->card, "txt /nonexistent/tavro-viewer\nogg " + player + "\nmp3 " + real_path(s->card) + "\n");
         s->notes = {"note: rule 1 \"txt /nonexistent/tavro-viewer\": /nonexistent/tavro-viewer is not on this "
                     "machine; not checked (it may be in the console's firmware)"};
         // Both paths exist on this machine and still cannot be run: player has mode 0644, and
         // rule 3's launcher is the card's own folder.
         s->warnings = {"warning: rule 2 \"ogg " + player + "\": " + player + " is not an executable file",
                        "warning: rule 3 \"mp3 " + real_path(s->card) + "\": " + real_path(s->card) + " is a folder, not a program"};
     }},
    {"a launcher on the card, missing at --sd MOUNT", [](CardSetup *s) {
         add_rules(s->card, "ogg /mnt/sd/bin/player\n");
         make_dir(s->card + "/bin");
         // The first path is the mount that stands for /mnt/sd, the second the folder to check. So
         // /mnt/sd/bin/player is looked for at bin/player on this card.
         s->args = {"--sd", s->card, s->card};
         s->warnings = {"warning: rule 1 \"ogg /mnt/sd/bin/player\": /mnt/sd/bin/player is missing (looked for at " +
                        real_path(s->card) + "/bin/player)"};
     }},
    {"a launcher on the card without --sd", [](CardSetup *s) {
         add_rules(s->card, "ogg /mnt/sd/bin/player\n");
         s->notes = {"note: rule 1 \"ogg /mnt/sd/bin/player\" matches no file in the folder checked",
                     "note: rule 1 \"ogg /mnt/sd/bin/player\": /mnt/sd/bin/player is on the card; not checked "
                     "without --sd MOUNT"};
         s->check_notes = true;
         s->exit_code = 0;
     }},
    {"a file under \"*\" without execute permission", [](CardSetup *s) {
         write_file(s->card + "/a.run", "", 0644);
         // The mode of 0644 matters here because "*" makes the file its own launcher.
         s->warnings = {"warning: a.run: no execute permission, but rule 1 \"run *\" runs it itself; tavro prints "
                        "its Exec line and nothing starts"};
     }},
    {"a file under \"*\" without execute permission on the card", [](CardSetup *s) {
         write_file(s->card + "/a.run", "", 0644);
         s->args = {"--sd", s->card, s->card};
         // The same file as in the card above. With --sd the check judges by the console's card,
         // so the finding drops to a note and the exit code to 0.
         s->notes = {"note: a.run: no execute permission, but rule 1 \"run *\" runs it itself (harmless on the "
                     "console's FAT card, where every file may run)"};
         s->check_notes = true;
         s->exit_code = 0;
     }},
    {"a folder of more than 255 entries", [](CardSetup *s) {
         make_dir(s->card + "/big");
         for (int i = 0; i < 300; i++)
             write_file(s->card + "/big/f" + std::to_string(i), "");
         // 300 files with "." and ".." are 302 entries, and 302 - 255 = 47 are dropped. The files
         // are all made by now, so dropped_names sees the folder as the check will.
         s->warnings = {"warning: big/: 302 entries with . and ..; tavro shows the first 255 that readdir returns and "
                        "drops 47:" + dropped_names(s->card + "/big")};
     }},
    {"a folder of exactly 255 entries, which tavro shows whole", [](CardSetup *s) {
         make_dir(s->card + "/big");
         // 252 files, last.run, "." and ".." make 255, the most that fits without a warning.
         for (int i = 0; i < 252; i++)
             write_file(s->card + "/big/f" + std::to_string(i), "");
         add_program(s->card + "/big/last.run");
         s->exit_code = 0;
     }},
    {"a folder whose path on the console is 255 characters", [](CardSetup *s) {
         // "/mnt/sd/" and 120 + 1 + 125 characters make 254; one more is too many.
         std::string top = std::string(120, 'a');
         make_dir(s->card + "/" + top);
         make_dir(s->card + "/" + top + "/" + std::string(125, 'b'));
         make_dir(s->card + "/" + top + "/" + std::string(126, 'c'));
         // Without --sd there would be no console path to measure. The length of the temporary
         // folder's own path plays no part: the mount counts as "/mnt/sd".
         s->args = {"--sd", s->card, s->card};
         // Both names past a hundred characters are cut in the warning.
         s->warnings = {"warning: " + std::string(100, 'a') + "... (120 bytes)/" + std::string(100, 'c') +
                        "... (126 bytes)/: its path on the console has 255 "
                        "characters; tavro cannot read it: tavro prints \"Error reading working directory.\", keeps "
                        "the previous folder's listing on the screen with the arrow on its first entry, and stands "
                        "in this one: a file picked there is started here"};
     }},
    {"a symlink to a folder", [](CardSetup *s) {
         make_dir(s->card + "/games");
         // A relative target is resolved from the folder that holds the link, so "games" is the
         // folder beside it.
         make_symlink("games", s->card + "/link");
         s->warnings = {"warning: link: a symlink to a folder; tavro lists it as a file and does not enter it"};
     }},
    {"a symlink loop and a symlink to nothing", [](CardSetup *s) {
         make_dir(s->card + "/sub");
         // The link names itself, so following it never ends and the system gives up with an error
         // of its own, not the one for a missing file. That is how the two links can be told
         // apart.
         make_symlink("loop", s->card + "/sub/loop");
         make_symlink("gone", s->card + "/sub/dangling");
         // The order of the two is readdir's.
         std::vector<std::string> w;
         for (const ReadEntry &e : readdir_order(s->card + "/sub"))
             if (e.name == "loop")
                 w.push_back("warning: sub/loop: a symlink loop");
             else if (e.name == "dangling")
                 w.push_back("warning: sub/dangling: a symlink to nothing");
         s->warnings = w;
     }},
    {"a FIFO, even under \"*\"", [](CardSetup *s) {
         make_fifo(s->card + "/pipe.run");
         // The name matches "run *" and the FIFO has no execute permission, yet only its kind is
         // warned of.
         s->warnings = {"warning: pipe.run: a FIFO; tavro lists it as a file"};
     }},
    {"a character device", [](CardSetup *s) {
         // Making a device node needs root, so a link to /dev/null takes its place; the check
         // reports what the link leads to.
         make_symlink("/dev/null", s->card + "/null.run");
         s->warnings = {"warning: null.run: a character device; tavro lists it as a file"};
     }},
    {"a socket", [](CardSetup *s) {
         make_socket(s->card + "/s");
         s->warnings = {"warning: s: a socket; tavro lists it as a file"};
     }},
};

// Failure messages name the problem, not the bytes of the case.
static void PrintTo(const Card &card, std::ostream *os)
{
    *os << card.problem;
}

// Holds no state: each case makes its own card in the test's body. The plain TESTs further down
// share the name but take no Card; gtest lists the table's cases apart, under
// OneProblemEach/CardCheck.
class CardCheck : public ::testing::TestWithParam<Card> {};

TEST_P(CardCheck, WarnsExactlyAndExitsOneOnlyWithWarnings)
{
    TempDir dir;
    CardSetup s;
    s.card = dir.path;
    s.args = {dir.path};
    // The plain card has to be there before build runs, since the cases unlink or overwrite these
    // two files.
    add_font(dir.path);
    add_rules(dir.path, "run *\n");
    GetParam().build(&s);

    // s.args is read only now, as build may have put --sd in it.
    CheckRun run = run_check(s.args);
    EXPECT_EQ(run.exit_code, s.exit_code) << run.out;
    EXPECT_EQ(run.warnings, s.warnings) << run.out;
    if (s.check_notes) {
        EXPECT_EQ(run.notes, s.notes) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(OneProblemEach, CardCheck, ::testing::ValuesIn(CARDS),
                         [](const ::testing::TestParamInfo<Card> &info) {
                             std::string name;
                             // gtest takes only letters, digits and underscores in a case's name:
                             // "no Vera.ttf" becomes "no_Vera_ttf". Names must also be unique, so
                             // two problems may not differ in punctuation alone. The cast is
                             // needed because isalnum is undefined for negative values.
                             for (const char *c = info.param.problem; *c; c++)
                                 name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A bit flipped among the points of "a" puts one far outside the glyph's
// box: SDL_ttf 2.0.11's Solid text writes past the surface it made, and
// the process that draws dies (glibc aborts it; under ASan it exits).
// The check draws in a child, warns, and goes on.
TEST(CardCheck, AFontThatKillsTheProcessThatDrawsIsWarnedOfAndTheCheckGoesOn)
{
    TempDir card;
    add_rules(card.path, "run *\n");
    add_program(card / "a.run");
    // No add_font came before this: damage_font writes Vera.ttf itself.
    damage_font(card.path, [](const std::string &font) {
        size_t glyf = table_at(font, "glyf"), loca = table_at(font, "loca");
        // loca in its short form holds half of each offset, so the entry is doubled to get the
        // glyph's place within glyf.
        size_t a = glyf + 2 * be16(font, loca + 2 * glyph_of(font, 'a'));
        // 214 counts from the start of the glyph's data and fits the outline of "a" in this
        // Vera.ttf alone. With another font file it would hit other data, and the test would need
        // a new place to flip.
        return flipped(font, a + 214, 3);
    });
    CheckRun run = run_check({card.path});
    // An ASSERT, because the lines below read warnings[0].
    ASSERT_EQ(run.warnings.size(), 1u) << run.out;
    // Which text the process dies at is the C library's to find: one of
    // those tavro draws first.
    const std::string begins = "warning: Vera.ttf: opens, but SDL_ttf crashes as it draws \"",
                      ends = "); tavro dies at its first screen: copy Vera.ttf to the card again";
    const std::string &line = run.warnings[0];
    EXPECT_EQ(line.substr(0, begins.size()), begins) << line;
    // Makes sure that the line is long enough for the subtraction below, which would otherwise
    // wrap around.
    ASSERT_GT(line.size(), begins.size() + ends.size()) << line;
    EXPECT_EQ(line.substr(line.size() - ends.size()), ends) << line;
    // The text drawn lies between the opening quote, where begins ends, and the next quote
    // followed by \" (\", where the reason starts. If that is not found, the rest of the line is
    // taken, which is none of the texts below, so the test fails.
    std::string text = line.substr(begins.size(), line.find("\" (", begins.size()) - begins.size());
    const std::vector<std::string> first = {real_path(card.path), ".", "..", "->", "Vera.ttf"};
    EXPECT_NE(std::find(first.begin(), first.end(), text), first.end()) << line;
    // The crash took only the child: the rules are still applied to the files, and nothing of the
    // child's end shows on stderr.
    EXPECT_EQ(said_of(run, "a.run"), "Exec: ./a.run a.run") << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 1);
}

// The README's bound: each rule adds at most four lines, however many
// folders use its launcher. Rule 1 is the worst case: a literal star, and
// a relative launcher missing from many folders.
TEST(CardCheck, EachRuleAddsAtMostFourLines)
{
    TempDir card;
    add_font(card.path);
    // Each rule is there for another set of lines: a star with a relative launcher, a star with an
    // absolute one, a suffix in the wrong case, a plain "*", a suffix an earlier rule takes, and a
    // launcher on the card without --sd.
    add_rules(card.path, "*.txt show\n*.ogg /bin/cat\ngpe *\nrun *\nun /bin/sh\nmp3 /mnt/sd/player\n");
    write_file(card / "a*.txt", "");
    for (int i = 0; i < 14; i++) {
        std::string folder = card / ("f" + std::to_string(i));
        make_dir(folder);
        write_file(folder + "/b*.txt", "");
    }
    // The one folder of the fifteen that has the launcher, so rule 1 also gets its count of
    // folders where show was found.
    write_file(card / "f0/show", "", 0755);
    write_file(card / "c*.ogg", "");
    add_program(card / "GAME.GPE");
    add_program(card / "a.run");

    CheckRun run = run_check({card.path});
    std::vector<int> lines(6);
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);)
        for (int i = 0; i < 6; i++) {
            std::string rule = "rule " + std::to_string(i + 1);
            // A line counts for a rule if it starts with "rule N:", the rule's own listing, or has
            // the rule quoted as in rule 1 \"...\". The whole condition is added, as 0 or 1, so a
            // line counts once for a rule however often it names it.
            lines[static_cast<size_t>(i)] += line.rfind(rule + ":", 0) == 0 || line.find(rule + " \"") != std::string::npos;
        }
    // Rule 1 reaches the bound: its listing, the star, the relative launcher and the folders that
    // lack it. Rule 4 has only its listing, as it matches a.run and \"*\" needs no launcher looked
    // up.
    EXPECT_EQ(lines, (std::vector<int>{4, 3, 2, 1, 3, 3})) << run.out;
    // 14 of the 15 folders lack show: ten named, then the rest counted.
    const std::string lacking = "warning: rule 1 \"*.txt show\": ";
    // The \"f\" picks the line that lists folders, f0 to f13 by name, from rule 1's other
    // warnings, which go on with other words. The top folder has no such prefix and comes last,
    // after its subfolders.
    size_t at = run.out.find(lacking + "f");
    ASSERT_NE(at, std::string::npos) << run.out;
    std::string line = run.out.substr(at, run.out.find('\n', at) - at);
    // 11 is the length of \" and 4 more\": 14 folders less the ten that are named.
    EXPECT_EQ(line.substr(line.size() - 11), " and 4 more") << line;
    // Ten items have nine commas between them, so this also fails if the list names fewer or more
    // than ten.
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 9) << line;
}
