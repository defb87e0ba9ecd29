// The renderer window through freeglut, set up so that no failure ends the process: the
// display and its GLX are checked before freeglut is initialised, freeglut is initialised once
// per process, and its fatal errors during set-up (no suitable visual, say) return here as
// failures.
#pragma once

#include <string>

namespace fbxrender
{

// True when the X display can be opened and offers GLX. Otherwise false with the reason.
bool DisplayUsable(std::string* why);

// Initialises freeglut (first call only; argv0 becomes its program name) and creates the window
// (RGB, double-buffered, depth; 1 x 1 at (-100, -100)), hidden. Returns its id, or 0 with the
// reason. Call on the thread that will own the window.
int CreateRendererWindow(const char* title, const char* argv0, std::string* why);

void DestroyRendererWindow(int id);

} // namespace fbxrender
