#include "start_file_kind.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A start file that is there but no regular file, by kind: what tavro
// does at start with it, as the browser shows when run on one. Local to
// this file, as tools/check has a struct of the same name.
// The kinds by name, once for every line that names one.
namespace {
struct KindName {
    mode_t type;
    KindWords words;
};
}  // namespace

static const KindName KIND_NAMES[] = {
    {S_IFIFO, {"a FIFO", "FIFOs"}},
    {S_IFDIR, {"a folder", "folders"}},
    {S_IFSOCK, {"a socket", "sockets"}},
    {S_IFCHR, {"a character device", "character devices"}},
    {S_IFBLK, {"a block device", "block devices"}},
};

const KindWords *kind_words(mode_t mode)
{
    for (const KindName &kind : KIND_NAMES)
        if ((mode & S_IFMT) == kind.type)
            return &kind.words;
    return nullptr;
}

// A start file that is there but no regular file, by kind: what tavro
// does at start with it, as the browser shows when run on one.
namespace {
struct OtherKind {
    mode_t type;
    bool may_block;
    std::string font;   // when it is Vera.ttf
    std::string rules;  // when it is tavro.conf
};
}  // namespace

static const OtherKind OTHER_KINDS[] = {
    {S_IFIFO, true, BLOCKS_AT_START, BLOCKS_AT_START},
    {S_IFDIR, false, "SDL_ttf cannot load it; " + BACK_TO_MENU, "tavro reads it as an empty file; " + NO_FILE_STARTS},
    {S_IFSOCK, false, "it cannot be opened; " + BACK_TO_MENU, "it cannot be opened; " + NO_FILE_STARTS},
    {S_IFCHR, true,
     "tavro reads the font from it at start; a terminal blocks it there, and what cannot load sends tavro back to "
     "the menu",
     "tavro reads its rules from it at start; a terminal blocks it there"},
    {S_IFBLK, false, "tavro reads the font from it at start", "tavro reads its rules from it at start"},
};

static const SymlinkWords TO_NOTHING = {"a symlink to nothing", "symlinks to nothing"};
static const SymlinkWords LOOP = {"a symlink loop", "symlink loops"};

const SymlinkWords *dead_symlink(int error)
{
    return error == ENOENT ? &TO_NOTHING : error == ELOOP ? &LOOP : nullptr;
}

static const char *plain_cause(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "not allowed for your user on this PC";
    case ENOENT:
        return "it is not there";
    case ENOTDIR:
        return "it or a name on its way is a file, not a folder";
    case EISDIR:
        return "it is a folder, not a file";
    case ELOOP:
        return "too many symlinks on its way, most likely a loop";
    case ENAMETOOLONG:
        return "its name is too long";
    case EIO:
        return "the card gave a read or write error: it may be damaged, or loose in its slot";
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return "the card is not there any more: was it taken out?";
    case ENOTCONN:
    case ESTALE:
        return "the card's mount is gone: mount the card again";
    case EROFS:
        return "the card is read-only: is its lock switch on?";
    case ENOSPC:
    case EDQUOT:
        return "the card is full";
    case EBUSY:
    case ETXTBSY:
        return "it is in use";
    case ENOMEM:
    case EMFILE:
    case ENFILE:
        return "this PC ran short of memory or of open files";
    case EFBIG:
    case EOVERFLOW:
        return "it is too large";
    case EAGAIN:
    case EINTR:
        return "the system was busy: try again";
    default:
        return "the system refused";
    }
}

std::string plain_error(int error)
{
    return std::string(plain_cause(error)) + " (" + strerror(error) + ")";
}

std::string cannot_be_looked_at(int error)
{
    return "cannot be looked at: " + plain_error(error);
}

// One that tavro cannot open at all: it goes on as without it.
static StartFileKind not_opened(const std::string &what, StartFile file)
{
    StartFileKind kind;
    kind.what = what;
    kind.then = file == START_FONT ? BACK_TO_MENU : NO_FILE_STARTS;
    return kind;
}

// stat follows a symlink, so a link that leads nowhere looks missing:
// lstat tells the two apart.
static StartFileKind not_found(const char *path, int error, StartFile file)
{
    struct stat link;
    bool is_link = lstat(path, &link) == 0 && S_ISLNK(link.st_mode);
    if (const SymlinkWords *dead = is_link ? dead_symlink(error) : nullptr)
        return not_opened(dead->one, file);
    if (error != ENOENT)
        return not_opened(cannot_be_looked_at(error), file);
    StartFileKind kind = not_opened("missing", file);
    kind.missing = true;
    return kind;
}

static StartFileKind other_kind(mode_t mode, StartFile file)
{
    StartFileKind kind;
    for (const OtherKind &other : OTHER_KINDS) {
        if ((mode & S_IFMT) == other.type) {
            kind.what = kind_words(other.type)->one + std::string(", not a regular file");
            kind.then = file == START_FONT ? other.font : other.rules;
            kind.may_block = other.may_block;
            return kind;
        }
    }
    kind.what = "not a regular file";
    return kind;
}

StartFileKind start_file_kind(const char *path, StartFile file)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return not_found(path, errno, file);
    // Anything else is never opened: a FIFO or a terminal would wait.
    if (!S_ISREG(st.st_mode))
        return other_kind(st.st_mode, file);
    // Opened without waiting and looked at again, as it may have been
    // swapped for a FIFO since; closed at once.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return not_opened("cannot be read: " + plain_error(errno), file);
    int looked = fstat(fd, &st) == 0 ? 0 : errno;
    close(fd);
    if (looked != 0)
        return not_opened(cannot_be_looked_at(looked), file);
    if (!S_ISREG(st.st_mode))
        return other_kind(st.st_mode, file);
    StartFileKind kind;
    kind.readable = true;
    return kind;
}

std::string start_file_words(const StartFileKind &kind)
{
    return kind.then.empty() ? kind.what : kind.what + "; " + kind.then;
}
