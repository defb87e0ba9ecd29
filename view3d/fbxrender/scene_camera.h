// The camera the scene is viewed through, the zoom rule, the pan, and the conversion of a
// model's axes and units to OpenGL's (Y up, right-handed, centimetres). Plain arithmetic, no
// OpenGL.
#pragma once

#include <assimp/matrix4x4.h>
#include <assimp/vector3.h>

#include <string>

struct aiMetadata;

struct SceneCamera {
    std::string name;
    aiVector3D position;
    aiVector3D interest;
    aiVector3D up{0.0f, 1.0f, 0.0f};
    double roll = 0.0;  // degrees about the viewing direction
    double fovX = 40.0; // degrees
    double fovY = 40.0;
    double nearPlane = 10.0;
    double farPlane = 4000.0;
    bool orthographic = false;
    double orthoZoom = 1.0;
    bool locked = false;
};

// The camera a scene without cameras is viewed through.
SceneCamera ProducerPerspective();

// How much one zoom step scales the visible extent of a perspective view: the model looks 5 %
// larger (in) or smaller (out) with each wheel notch or "+"/"-".
inline constexpr double kZoomStepFactor = 1.05;

// The zoom counter's answer to one step s (+10 in, -10 out, 10 * wheel direction): 1 for a step
// in taken, -1 for a step out, 0 for none. After 33 net steps in (or 31 out) the zoom is
// saturated for the rest of the process and allows only 15 more net steps either way.
int TakeZoomStep(int step);
// One zoom step s. Perspective: a step the counter takes (TakeZoomStep) divides (in) or
// multiplies (out) the tangent of half of both fields of view by kZoomStepFactor, within
// [0.25, 179] degrees. Orthographic: the orthographic zoom factor shrinks (in) or grows (out).
void ZoomCamera(SceneCamera& camera, int step);
// The process-wide zoom state (the zoom limits are not per scene).
struct ZoomLimits {
    int steps = 0;
    bool saturated = false;
    int bounded = 0;
    double orthoFactor = 178.0;
};
ZoomLimits& zoomLimits();

// Moves camera and interest together by (horizontal, vertical) in the view plane.
void PanCamera(SceneCamera& camera, double horizontal, double vertical);

// Orbits from the saved camera (the camera at the last button event) by dx and dy pixels, one
// degree per pixel, about the saved interest point at the same distance: a drag to the right
// carries the camera to the left round the model (the model seems to turn with the mouse), a
// drag up carries it down. Crossing a pole sets the roll to 180 - roll. Sets camera's position,
// interest and roll and returns true; false (camera untouched) for a locked or orthographic
// camera, or when dx and dy are both 0.
bool OrbitCamera(const SceneCamera& saved, int dx, int dy, SceneCamera* camera);

// The matrix that takes a model's coordinates to Y-up right-handed centimetres, from the axis
// and unit metadata an FBX file carries (identity when it carries none).
aiMatrix4x4 AxisAndUnitConversion(const aiMetadata* meta);

// Euler angles (degrees, X applied first, then Y, then Z) of a rotation-and-scale matrix, and
// the matrix T * Rz * Ry * Rx * S back.
aiVector3D EulerXyzDegrees(const aiMatrix4x4& m);
aiMatrix4x4 ComposeTrs(const aiVector3D& translation, const aiVector3D& eulerDegrees,
                       const aiVector3D& scaling);
