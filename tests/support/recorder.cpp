// Stands in for a launched program or the device menu: writes what it was
// started with to the file named by TAVRO_RECORD, then exits 0.
//
//   argc=N
//   argv[i]=...      one line per argument
//   cwd=...
//   env=NAME=value   one line per environment variable
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv)
{
    const char *where = getenv("TAVRO_RECORD");
    if (where == nullptr)
        return 2;
    FILE *out = fopen(where, "w");
    if (out == nullptr)
        return 3;
    fprintf(out, "argc=%d\n", argc);
    for (int i = 0; i < argc; i++)
        fprintf(out, "argv[%d]=%s\n", i, argv[i]);
    char cwd[4096];
    fprintf(out, "cwd=%s\n", getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?");
    for (char **e = environ; *e != nullptr; e++)
        fprintf(out, "env=%s\n", *e);
    fclose(out);
    return 0;
}
