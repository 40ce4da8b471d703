// Linked into a build of the browser's own main program, with
// -Wl,--wrap=malloc,--wrap=SDL_PollEvent,--wrap=opendir. Start-up ends at
// the first SDL_PollEvent call: the main loop has begun.
//   TAVRO_FAIL_MALLOC=N      the browser's Nth malloc returns NULL
//   TAVRO_ALLOC_REPORT=PATH  at exit, what was allocated, written there:
//     startup N SIZE...      mallocs of the start-up, with their sizes
//     running N              mallocs after it
//     events N               events the main loop took (navigation steps)
//     reads N                directories opened
//     heap START END PEAK    bytes in use (mallinfo2) when the queue was
//                            first found empty after TAVRO_HEAP_AFTER
//                            events (0: when the main loop began), when
//                            it was last found empty, and the most it
//                            held at any such moment since the start
// Nothing here calls malloc, so the counts are the browser's alone.
#include "malloc_count.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

bool started = false;
bool heap_started = false;
long heap_after = 0;
long startup_calls = 0;
long events = 0;
long reads = 0;
size_t heap_start = 0, heap_end = 0, heap_peak = 0;

size_t heap_in_use()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void put(int fd, const char *text)
{
    size_t len = strlen(text);
    while (len > 0) {
        ssize_t n = write(fd, text, len);
        if (n <= 0)
            return;
        text += n;
        len -= static_cast<size_t>(n);
    }
}

void write_report()
{
    const char *path = getenv("TAVRO_ALLOC_REPORT");
    if (path == NULL)
        return;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    long in_startup = started ? startup_calls : malloc_count.calls;
    char line[128];
    snprintf(line, sizeof line, "startup %ld", in_startup);
    put(fd, line);
    for (long i = 0; i < in_startup && i < MALLOC_SIZES_KEPT; i++) {
        snprintf(line, sizeof line, " %zu", malloc_count.sizes[i]);
        put(fd, line);
    }
    snprintf(line, sizeof line, "\nrunning %ld\nevents %ld\nreads %ld\n", malloc_count.calls - in_startup,
             events, reads);
    put(fd, line);
    snprintf(line, sizeof line, "heap %zu %zu %zu\n", heap_start, heap_end, heap_peak);
    put(fd, line);
    close(fd);
}

__attribute__((constructor)) void start_probe()
{
    const char *fail = getenv("TAVRO_FAIL_MALLOC");
    if (fail != NULL)
        fail_malloc_at(atol(fail));
    const char *after = getenv("TAVRO_HEAP_AFTER");
    if (after != NULL)
        heap_after = atol(after);
    atexit(write_report);
}

}  // namespace

extern "C" int __real_SDL_PollEvent(SDL_Event *event);
extern "C" DIR *__real_opendir(const char *name);

extern "C" int __wrap_SDL_PollEvent(SDL_Event *event)
{
    if (!started) {
        started = true;
        startup_calls = malloc_count.calls;
    }
    if (!heap_started && events >= heap_after) {
        heap_started = true;
        heap_start = heap_end = heap_peak = heap_in_use();
    }
    int got = __real_SDL_PollEvent(event);
    if (got != 0) {
        events++;
        return got;
    }
    if (!heap_started)
        return got;
    // Between two drains of the queue every rendered text has been freed.
    heap_end = heap_in_use();
    if (heap_end > heap_peak)
        heap_peak = heap_end;
    return got;
}

extern "C" DIR *__wrap_opendir(const char *name)
{
    reads++;
    return __real_opendir(name);
}
