// FbxRender: shows the robot model in a freeglut window of its own and turns its motor nodes.
// Plain C functions; one renderer per process.
//
// Threads:
// - InitFbxPlay, GetViewPortDate, TriggerModelFreshed, DestroyFbxViewWindow and the freeglut
//   event loop (glutMainLoopEvent) run on the one thread that owns the renderer window (the
//   user-interface thread). freeglut and OpenGL are never touched elsewhere.
// - PlaySetRotation1 and ManualSetRotation1 may be called from any thread. The play worker only
//   computes angles and posts WM_MSG_MODEL_REFRESH; the notify window's handler applies them by
//   calling TriggerModelFreshed(wParam).
// Angles are model angles in degrees: servo angle (0..240) + the motor's offset.
#pragma once

#include "common/qor_types.h"
#include "view3d/fbxrender/fbxrender_export.h"
#include "view3d/fbxrender/fbxrender_messages.h"

extern "C" {

// Sets the renderer up: reads the motor table, opens the (hidden) renderer window and prepares
// the scene; the model itself is imported by the first display pass, which then takes the
// window's keyboard, mouse and wheel input (picking, dragging, orbit and zoom). Returns the window title
// "QOR3DViews" (static, not to be freed), or null on any failure (no motor table, no display,
// no OpenGL, no model path). Never ends the process.
FBXRENDER_EXPORT const char* InitFbxPlay(const char* modelPath, const char* motorTablePath, HWND notifyWnd);

// True once the model has been imported.
FBXRENDER_EXPORT bool GetFileLoadStatus();

// Stores the pair that the next drag report (WM_MSG_MOTOR_DRAGGED) posts.
FBXRENDER_EXPORT void SetRotationDate(int motorId, int angle);

// Starts an interpolated move of the motor named motorName (exact name of the motor table) to
// angle over timeMs (200 when 0; a negative time is ignored), in 100 ms steps. Each call is a move
// of its own: a move already running for that motor is cut short where it stands. Unknown names
// are dropped. Ignored before the model has loaded and while the renderer is destroyed.
FBXRENDER_EXPORT void PlaySetRotation1(int axisCode, float angle, const char* motorName, int timeMs);

// Queues an immediate turn of the motor named motorName and posts WM_MSG_MODEL_REFRESH(1).
// Same acceptance rules as PlaySetRotation1.
FBXRENDER_EXPORT void ManualSetRotation1(int axisCode, float angle, const char* motorName, int timeMs);

// On the window's thread: kind 0 applies the current play angles, kind 1 applies the next
// manual command; both then ask for a redisplay. Other kinds do nothing.
FBXRENDER_EXPORT void TriggerModelFreshed(int kind);

// On the window's thread: draws one frame and returns the viewport's pixels as RGBA bytes, rows
// from the bottom up, in a new[] buffer of width * height * 4 bytes that the caller frees with
// delete[]. Null (and 0 x 0) when there is no renderer.
FBXRENDER_EXPORT unsigned char* GetViewPortDate(int* width, int* height);

// Stops the play worker, frees the motor table, the queues and the scene, destroys the window.
FBXRENDER_EXPORT void DestroyFbxViewWindow();
}
