/*
 * Flushes a folder, retrying when a signal interrupts; EINVAL, meaning it does not support
 * syncing, counts as success.
 */
#include "replace_steps.h"

#include "fix_io.h"

#include <cerrno>

int flush_folder(int folder, StepFailure *failed)
{
    int flushed;
    do
        flushed = fix_fsync_folder(folder);
    while (flushed != 0 && errno == EINTR);
    if (flushed == 0 || errno == EINVAL)
        return 0;
    *failed = StepFailure();
    failed->doing = "flush the folder";
    failed->error = errno;
    return -1;
}
