#include "terminal_output.h"

#include "text/text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct EscapedStream {
    int fd;
    // The end of a UTF-8 character cut by the stream's buffer, held for
    // the next write so that it is shown as the character it is.
    std::string held;
};

bool write_all(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// How many bytes at the end of text begin a UTF-8 character that is not
// whole yet.
size_t unfinished_tail(const std::string &text)
{
    size_t back = 0;
    while (back < 3 && back < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[text.size() - 1 - back]);
        if ((c & 0xC0) != 0x80) {
            size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return length > back + 1 ? back + 1 : 0;
        }
        back++;
    }
    return 0;
}

ssize_t write_escaped(void *cookie, const char *bytes, size_t size)
{
    EscapedStream *stream = static_cast<EscapedStream *>(cookie);
    std::string text = stream->held + std::string(bytes, size);
    size_t keep = unfinished_tail(text);
    stream->held = text.substr(text.size() - keep);
    text.resize(text.size() - keep);
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t stop = end == std::string::npos ? text.size() : end;
        append_shown(&out, text.substr(start, stop - start));
        if (end == std::string::npos)
            break;
        out += '\n';
        start = end + 1;
    }
    if (!write_all(stream->fd, out))
        return -1;
    return static_cast<ssize_t>(size);
}

int close_escaped(void *cookie)
{
    EscapedStream *stream = static_cast<EscapedStream *>(cookie);
    bool written = write_all(stream->fd, shown(stream->held));
    delete stream;
    return written ? 0 : -1;
}

FILE *escaped_stream(int fd, int buffering)
{
    cookie_io_functions_t calls = {};
    calls.write = write_escaped;
    calls.close = close_escaped;
    EscapedStream *stream = new EscapedStream{fd, ""};
    FILE *file = fopencookie(stream, "w", calls);
    if (file == nullptr) {
        delete stream;
        return nullptr;
    }
    setvbuf(file, nullptr, buffering, BUFSIZ);
    return file;
}

}  // namespace

void escape_terminal_output()
{
    // A terminal sees each line as it ends, as with the usual streams.
    if (isatty(STDOUT_FILENO))
        if (FILE *out = escaped_stream(STDOUT_FILENO, _IOLBF))
            stdout = out;
    if (isatty(STDERR_FILENO))
        if (FILE *err = escaped_stream(STDERR_FILENO, _IONBF))
            stderr = err;
}
