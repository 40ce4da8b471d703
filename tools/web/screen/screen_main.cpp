// The Screen view's program: the console's own main, compiled a second
// time as tavro_device_main, then a word to the page that tavro has
// handed the console to its menu (its exec of /usr/gp2x/gp2xmenu fails
// here, and main returns).
#include "page_hooks.h"

int tavro_device_main();

int main()
{
    int status = tavro_device_main();
    page_ended(status);
    return status;
}
