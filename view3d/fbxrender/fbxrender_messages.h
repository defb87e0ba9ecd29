// Window messages that the renderer posts to its notify window. The numbers are fixed: the 3D
// view dialog handles them.
#pragma once

#include "common/qor_types.h"

// wParam 0: a play step is ready; 1: a manual command was queued. lParam 0.
// The receiver answers with TriggerModelFreshed(wParam) on its own thread.
constexpr UINT WM_MSG_MODEL_REFRESH = 2741; // 0xAB5

// wParam: motor id; lParam: servo angle (0..240). Posted every 200 ms while a limb is dragged.
constexpr UINT WM_MSG_MOTOR_DRAGGED = 2943; // 0xB7F
