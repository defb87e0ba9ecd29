// QORLogin's own module state, shared by its parts and not exported.
//
// Rules:
// - Everything here is used on the user-interface thread.
// - g_loginLock is held for the whole of each account operation of the dialogs: the login, the
//   send-code and register operations of the registration pages and the password reset. It is
//   recursive, so a check request started while it is held proceeds. The field checks, the
//   password-recovery requests and the logout run without it.
#pragma once

#include "common/qor_types.h"
#include "utility/qmlock.h"

extern qmLib::qmCriticalSection g_loginLock;

// Numbers of the messages QORLogin registers when it loads, besides the exported
// WM_MSG_CONNECT_ROBOT_CLICKED: a registration page tells the registration dialog its result,
// and the registration dialog asks its current page to go ahead.
extern const UINT WM_MSG_USER_REGISTER_RESULT;
extern const UINT WM_MSG_ON_OK;
