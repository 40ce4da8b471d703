#include "launch_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

enum { TOKEN_NONE = 0, TOKEN_READ = 1, TOKEN_TOO_LONG = -1 };

// fscanf's format, with the width written in by the preprocessor.
#define STRINGIZE(x) #x
#define TOKEN_FORMAT(width) " %n%" STRINGIZE(width) "s%n"
// fscanf stores the widest token and its terminator in a token buffer.
typedef char token_width_fits_buffer[TOKEN_BUFFER_SIZE == LONGEST_TOKEN + 1 ? 1 : -1];

// The width keeps a token inside its buffer. A token that fills the whole
// width and is followed by more non-space bytes was cut: the caller stops
// there, so its tail can never pair up as a token of its own. The width is
// measured in bytes taken, not by strlen, which a NUL byte would cut short.
static int read_token(FILE *file, char *token)
{
    int start = 0;
    int end = 0;
    if (fscanf(file, TOKEN_FORMAT(TAVRO_LONGEST_TOKEN), &start, token, &end) != 1)
        return TOKEN_NONE;
    if (end - start < LONGEST_TOKEN)
        return TOKEN_READ;
    int next = fgetc(file);
    if (next == EOF)
        return TOKEN_READ;
    ungetc(next, file);
    return isspace(next) ? TOKEN_READ : TOKEN_TOO_LONG;
}

// TOKEN_READ when both tokens of a pair were read whole.
static int read_pair(FILE *file, char *suffix, char *launcher)
{
    int got = read_token(file, suffix);
    if (got != TOKEN_READ)
        return got;
    return read_token(file, launcher);
}

static int alloc_slot(LaunchRules *rules, int i)
{
    rules->suffixes[i] = static_cast<char *>(malloc(TOKEN_BUFFER_SIZE));
    rules->launchers[i] = static_cast<char *>(malloc(TOKEN_BUFFER_SIZE));
    return rules->suffixes[i] != NULL && rules->launchers[i] != NULL;
}

// Slots it never comes to stay null, so that free_rules can tell which
// buffers were taken.
static void clear_slots(LaunchRules *rules)
{
    for (int i = 0; i < MAX_RULES; i++) {
        rules->suffixes[i] = NULL;
        rules->launchers[i] = NULL;
    }
}

int load_rules(const char *path, LaunchRules *rules)
{
    rules->count = 0;
    clear_slots(rules);
    FILE *file = fopen(path, "r");
    if (file == NULL)
        return -1;

    for (int i = 0; i < MAX_RULES; i++) {
        if (!alloc_slot(rules, i)) {
            printf("Stopped reading '%s': out of memory.\n", path);
            break;
        }
        int got = read_pair(file, rules->suffixes[i], rules->launchers[i]);
        if (got == TOKEN_TOO_LONG)
            printf("Stopped reading '%s' at a token longer than %d bytes.\n", path, LONGEST_TOKEN);
        if (got != TOKEN_READ)
            break;
        rules->count = i + 1;
    }
    // A launched program must not inherit the descriptor.
    fclose(file);
    return 1;
}
