// QORLChs: the resource library of the program (Chinese dialog templates, menus, strings and
// icons). It has no logic; its module joins the process resource search when it loads, and the
// program asks it for its module handle after loading it by name.
#include "uibase/resources.h"

extern "C" __attribute__((visibility("default"))) HINSTANCE QorResourceLibraryModule()
{
    return qor::ownResourceModule();
}
