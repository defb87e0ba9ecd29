// What the renderer's own parts (picking, the tests, the benchmark) use beyond the exported
// functions. Everything here runs on the thread that owns the renderer window unless noted.
#pragma once

#include "view3d/fbxrender/model_scene.h"
#include "view3d/fbxrender/motor_engine.h"

struct aiNode;

namespace fbxrender
{

// The scene, or null before InitFbxPlay and after DestroyFbxViewWindow.
ModelScene* Scene();
// The motor engine (any thread; angles under its lock).
MotorEngine& Engine();
// freeglut's id of the renderer window, 0 without one.
int WindowId();

// One display pass: draws, swaps, and imports the model on the first pass that finds it
// unloaded (then binds the motor nodes and arms the frame timer).
void OnGlutDisplay();
// Turns the node about the axis the code picks (+-1 X, +-2 Y, +-3 Z; the sign gives the
// direction) to angle; other codes and a null node change nothing.
void ApplyMotorAngle(aiNode* node, int axisCode, float angle);
// Starts (on) or stops the drag report: WM_MSG_MOTOR_DRAGGED with the pair SetRotationDate
// stored, every 200 ms of the clock (a message-layer timer of the window's thread) until it is
// stopped; none after. The window's thread.
void SetDragReport(bool on);

} // namespace fbxrender
