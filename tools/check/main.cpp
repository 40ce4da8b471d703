// tavro-check [--sd MOUNT] START [TREE]: what tavro, started in START,
// would do with every file under TREE, and what tavro.conf gets silently
// wrong. Exit 0 without warnings (notes do not count), 1 with warnings,
// 2 when START (or an argument) cannot be used.
#include "check.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

static const int EXIT_CLEAN = 0;
static const int EXIT_WARNINGS = 1;
static const int EXIT_UNUSABLE = 2;

static const char USAGE[] = "usage: tavro-check [--sd MOUNT] START [TREE]\n";

static int usage()
{
    fputs(USAGE, stderr);
    fputs("(tavro-check --help says more)\n", stderr);
    return EXIT_UNUSABLE;
}

static int help()
{
    fputs(USAGE, stdout);
    fputs("Shows what tavro, started in START, will do with every file under TREE\n"
          "(START by default), and what its tavro.conf gets silently wrong. Nothing\n"
          "is run or written.\n"
          "\n"
          "  --sd MOUNT  the card is mounted at MOUNT here and is /mnt/sd on the\n"
          "              console; TREE must lie on it\n"
          "  --help      this text\n"
          "  --version   the version\n"
          "\n"
          "A warning is something tavro will do that you did not mean; a note is a\n"
          "fact, or a limit of the check.\n"
          "\n"
          "Exit status: 0 no warnings (notes do not count), 1 warnings, 2 START or\n"
          "an argument cannot be used (the reason on standard error).\n",
          stdout);
    return EXIT_CLEAN;
}

static bool parse_arguments(int argc, char **argv, CheckOptions *options)
{
    std::vector<std::string> places;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--sd" && i + 1 < argc && options->mount.empty())
            options->mount = argv[++i];
        else if (arg.empty() || arg[0] == '-')
            return false;
        else
            places.push_back(arg);
    }
    if (places.empty() || places.size() > 2)
        return false;
    options->start = places[0];
    options->tree = places.size() == 2 ? places[1] : places[0];
    return true;
}

static bool real_path(const std::string &path, std::string *real)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return false;
    *real = resolved;
    return true;
}

static int cannot_use(const char *what, const std::string &path, const char *why)
{
    fprintf(stderr, "tavro-check: cannot read %s '%s': %s\n", what, path.c_str(), why);
    return EXIT_UNUSABLE;
}

// TREE as the console names it: with --sd, the same place under /mnt/sd;
// without it, its real path on this machine, as tavro sees it when run
// here. False when TREE is not on the card at MOUNT.
static bool console_path(const std::string &tree, const std::string &mount, std::string *path)
{
    if (mount.empty()) {
        *path = tree;
        return true;
    }
    std::string inside;
    if (mount == "/")
        inside = tree == "/" ? "" : tree;
    else if (tree == mount)
        inside = "";
    else if (tree.compare(0, mount.size() + 1, mount + "/") == 0)
        inside = tree.substr(mount.size());
    else
        return false;
    *path = CONSOLE_CARD + inside;
    return true;
}

static void print_lines(const std::vector<std::string> &lines, const char *prefix)
{
    for (const std::string &line : lines)
        printf("%s%s\n", prefix, line.c_str());
}

static void print_findings(const Findings &findings, Level level)
{
    for (const Finding &f : findings)
        if (f.level == level)
            printf("%s%s\n", level == WARNING ? "warning: " : "note: ", f.text.c_str());
}

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "--help") == 0)
        return help();
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("tavro-check %s\n", TAVRO_VERSION);
        return EXIT_CLEAN;
    }
    CheckOptions options;
    if (!parse_arguments(argc, argv, &options))
        return usage();

    DIR *start = opendir(options.start.c_str());
    if (start == nullptr)
        return cannot_use("START", options.start, strerror(errno));
    closedir(start);
    std::string tree, mount, console;
    if (!real_path(options.tree, &tree))
        return cannot_use("TREE", options.tree, strerror(errno));
    if (!options.mount.empty() && !real_path(options.mount, &mount))
        return cannot_use("MOUNT", options.mount, strerror(errno));
    // realpath takes a plain file too; TREE and the card are folders.
    struct stat st;
    if (stat(tree.c_str(), &st) != 0)
        return cannot_use("TREE", options.tree, strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return cannot_use("TREE", options.tree, strerror(ENOTDIR));
    if (!mount.empty() && stat(mount.c_str(), &st) != 0)
        return cannot_use("MOUNT", options.mount, strerror(errno));
    if (!mount.empty() && !S_ISDIR(st.st_mode))
        return cannot_use("MOUNT", options.mount, strerror(ENOTDIR));
    if (!console_path(tree, mount, &console))
        return cannot_use("TREE", options.tree, "not on the card at --sd MOUNT");
    // tavro opens Vera.ttf and tavro.conf by their bare names in the
    // folder it starts in; so does the check, and load_rules prints
    // exactly what it prints on the console.
    if (chdir(options.start.c_str()) != 0)
        return cannot_use("START", options.start, strerror(errno));

    Report report;
    LaunchRules rules = {};
    check_font(&report);
    read_rules(&rules, &report);
    walk_tree(tree, console, !mount.empty(), &rules, &report);
    check_rules(&rules, mount, &report);

    print_lines(report.rule_lines, "");
    print_lines(report.file_lines, "");
    for (Level level : {WARNING, NOTE})
        for (const Findings *part : {&report.start_findings, &report.rule_findings, &report.walk_findings})
            print_findings(*part, level);
    fflush(stdout);

    free_rules(&rules);
    return report.warning_count() > 0 ? EXIT_WARNINGS : EXIT_CLEAN;
}
