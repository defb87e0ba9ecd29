// The resource module of the library (or program) being built: qor_add_resources defines this
// function in every target it gives resources to. Hidden, so each library answers its own.
#pragma once

#include "platform/uibase/resources.h"

HINSTANCE qorOwnResourceModule();
