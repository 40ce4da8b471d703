// tavro-check [--fix | --diff] [--sd MOUNT | --no-sd] [--json] START
// [TREE]: what tavro, started in START, would do with every file under
// TREE, and what tavro.conf gets silently wrong; with --fix that file
// mended first where the remedy is sure, with --diff what --fix would do;
// with --json all of it as data. Exit 0 without warnings (notes do not
// count), 1 with warnings, 2 when START (or an argument) cannot be used,
// --fix could not write, or the report could not be.
#include "check_card.h"
#include "report/report.h"
#include "fix_card.h"
#include "cli/cli.h"
#include "start_file_kind.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// An argument as a shell reads it back: in single quotes where it holds
// anything but plain path characters.
static std::string shell_word(const std::string &arg)
{
    bool plain = !arg.empty();
    for (char c : arg)
        plain = plain && (isalnum(static_cast<unsigned char>(c)) || strchr("/._-+,=:@%", c) != nullptr);
    if (plain)
        return arg;
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The same command line with --fix, as the owner would type it.
static std::string fix_command(int argc, char **argv)
{
    std::string command = "tavro-check --fix";
    for (int i = 1; i < argc; i++)
        command += " " + shell_word(argv[i]);
    return command;
}

int main(int argc, char **argv)
{
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0))
        return help();
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("tavro-check %s\n", TAVRO_VERSION);
        return EXIT_CLEAN;
    }
    CheckOptions options;
    CheckPlaces places;
    std::string why;
    if (!parse_arguments(argc, argv, &options, &why))
        return usage(why);
    if (choose_start(&options, &places) != EXIT_CLEAN || resolve_places(options, &places) != EXIT_CLEAN)
        return EXIT_UNUSABLE;
    // tavro opens Vera.ttf and tavro.conf by their bare names in the
    // folder it starts in; so does the check, and load_rules prints
    // exactly what it prints on the console.
    if (chdir(options.start.c_str()) != 0)
        return cannot_use("START", options.start, plain_error(errno).c_str());
    begin_report();
    ReportOut out;
    out.form = options.form;
    if (options.mode == MODE_CHECK)
        out.fix_command = fix_command(argc, argv);
    int status = options.mode != MODE_CHECK ? fix_card(places, options.mode, &out) : check_card(places, &out);
    return print_end(&out, status);
}
