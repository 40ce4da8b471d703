/*
 * Runs a checker binary in a child under a time limit and sorts what it prints into rule, file,
 * warning and note lines. run_check and run_checker both go through run_binary, which takes stdout
 * from the child's result and stderr from a temporary file. The untouched text stays in out and
 * err beside the sorted lines. said_of searches those sorted lines, while unwritten works on plain
 * text and needs no run.
 */
#include "check_run.h"

#include "child.h"
#include "temp_tree.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A checker that blocks (on a FIFO, say) is ended by the alarm, which
// survives the exec, instead of hanging the test.
static const unsigned CHECK_LIMIT_S = 30;

static bool starts_with(const std::string &s, const std::string &prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Nothing but digits may stand between "rule " and the first ": ". In "rule 12: x" both searches
// give 7; in "rule 1a: x" the digits end at 6 but the colon is at 7, so it is no rule line.
static bool is_rule_line(const std::string &line)
{
    size_t colon = line.find(": ");
    return starts_with(line, "rule ") && colon != std::string::npos &&
           line.find_first_not_of("0123456789", 5) == colon;
}

static CheckRun run_binary(const std::string &binary, const std::vector<std::string> &args, bool as_nobody,
                           const std::vector<std::string> &env)
{
    std::vector<std::string> argv = {binary};
    // The build tree may sit where nobody cannot reach it (under /root,
    // say): nobody runs a copy from a folder it may enter.
    TempDir bin;
    if (as_nobody) {
        // Another user needs search permission on the folder as well as on the binary in it.
        chmod(bin.path.c_str(), 0755);
        argv[0] = bin / "tavro-check";
        copy_file(binary, argv[0], 0755);
    }
    argv.insert(argv.end(), args.begin(), args.end());
    // stderr goes to a file that nobody may write too.
    TempDir errs;
    chmod(errs.path.c_str(), 0755);
    std::string err_file = errs / "stderr";
    // Made before the child starts, since the child opens it without O_CREAT.
    write_file(err_file, "", 0666);
    ChildResult r = run_in_child(
        [&]() -> int {
            alarm(CHECK_LIMIT_S);
            int fd = open(err_file.c_str(), O_WRONLY | O_CLOEXEC);
            // 124 here and 123 below tell a failed set-up from an exec_argv that came back.
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0)
                return 124;
            // putenv keeps the pointer instead of copying, so the strings must live until the
            // exec; env outlasts the child's use of them.
            for (const std::string &setting : env)
                putenv(const_cast<char *>(setting.c_str()));
            exec_argv(argv);
            return 123;
        },
        as_nobody);
    CheckRun run;
    run.status = r.status;
    run.exit_code = r.exit_code();
    run.out = r.out;
    run.err = read_file(err_file);
    size_t start = 0;
    // A last line without a newline still counts, and a final newline adds no empty line. Whatever
    // fits no known prefix lands in files, blank lines included.
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        if (end == std::string::npos)
            end = r.out.size();
        std::string line = r.out.substr(start, end - start);
        if (starts_with(line, "warning: "))
            run.warnings.push_back(line);
        else if (starts_with(line, "note: "))
            run.notes.push_back(line);
        else if (starts_with(line, "--fix mends "))
            run.mends = line;
        else if (is_rule_line(line))
            run.rules.push_back(line);
        else
            run.files.push_back(line);
        start = end + 1;
    }
    return run;
}

const char *check_binary()
{
    return TAVRO_CHECK_BINARY;
}

CheckRun run_check(const std::vector<std::string> &args, bool as_nobody)
{
    return run_binary(TAVRO_CHECK_BINARY, args, as_nobody, {});
}

CheckRun run_checker(const std::string &binary, const std::vector<std::string> &args,
                     const std::vector<std::string> &env)
{
    return run_binary(binary, args, false, env);
}

// The ": " in the prefix keeps "a" from matching the line of "a.txt". The first match wins.
std::string said_of(const CheckRun &run, const std::string &path)
{
    for (const std::string &line : run.files)
        if (starts_with(line, path + ": "))
            return line.substr(path.size() + 2);
    return "";
}

// Newlines stay with their lines, so "fixed: a\n" becomes "would fix: a\n" and a missing final
// newline stays missing. Other lines pass unchanged.
std::string unwritten(const std::string &fix_lines)
{
    std::string out;
    size_t at = 0;
    while (at < fix_lines.size()) {
        size_t end = fix_lines.find('\n', at);
        end = end == std::string::npos ? fix_lines.size() : end + 1;
        std::string line = fix_lines.substr(at, end - at);
        out += line.rfind("fixed: ", 0) == 0 ? "would fix: " + line.substr(7) : line;
        at = end;
    }
    return out;
}
