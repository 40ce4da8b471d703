#include "menu_namespace.h"

#include "record.h"
#include "temp_tree.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

// Exit code of the child when the namespace could not be set up.
static const int NO_NAMESPACE = 124;

static int enter_menu_namespace(const std::string &scratch)
{
    if (unshare(CLONE_NEWNS) != 0)
        return -1;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return -1;
    // The overlay's upper layer lives on a tmpfs of its own, since an
    // overlay cannot take its upper layer from another overlay.
    if (mount("tavro-test", scratch.c_str(), "tmpfs", 0, "mode=0755") != 0)
        return -1;
    std::string upper = scratch + "/upper", work = scratch + "/work";
    mkdir(upper.c_str(), 0755);
    mkdir(work.c_str(), 0755);
    mkdir((upper + "/gp2x").c_str(), 0755);
    copy_file(recorder_path(), upper + "/gp2x/gp2xmenu", 0755);
    std::string options = "lowerdir=/usr,upperdir=" + upper + ",workdir=" + work;
    if (mount("overlay", "/usr", "overlay", 0, options.c_str()) != 0)
        return -1;
    return 0;
}

bool run_with_menu(const std::function<int()> &body, const std::string &record_path,
                   ChildResult *result, std::string *why_not)
{
    TempDir scratch;
    ChildResult r = run_in_child([&]() -> int {
        if (enter_menu_namespace(scratch.path) != 0) {
            printf("%s", strerror(errno));
            return NO_NAMESPACE;
        }
        setenv("TAVRO_RECORD", record_path.c_str(), 1);
        return body();
    });
    if (r.exit_code() == NO_NAMESPACE) {
        *why_not = "cannot make a private mount namespace with /usr/gp2x/gp2xmenu here (" + r.out +
                   "): needs root and unshare -m";
        return false;
    }
    *result = r;
    return true;
}
