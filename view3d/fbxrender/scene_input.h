// The rules behind picking and dragging the robot's parts, as plain arithmetic without OpenGL:
// which meshes can be picked and which node a hit stands for, which candidate wins, how far a
// drag turns a motor, and where a window row lies.
#pragma once

#include "view3d/fbxrender/model_scene.h"

#include <assimp/vector3.h>

#include <string>
#include <string_view>
#include <vector>

namespace fbxrender
{

// How a mesh node that is hit gives its part: the node above it (Parent), the one two levels
// above (Grandparent), or none (a mesh of any other name is never picked).
enum class PickLevel { None, Parent, Grandparent };
PickLevel MeshPickLevel(std::string_view meshNodeName);

// The candidate that is picked among the hit parts (in the order they were hit): the first of
// the highest priority group that has one, else the first. Candidates must not be empty.
size_t ChoosePick(const std::vector<std::string>& candidates);

// Parts that turn with horizontal mouse movement (all others turn with vertical movement).
bool IsSidewaysPart(std::string_view partName);
// Motors whose angle falls as the mouse moves right or up (all others rise).
bool MotorFalls(int motorId);

// One motor turned by a drag: the renderer's immediate turn (model angle) and the servo angle
// the drag report sends.
struct DragTurn {
    int axisCode = 0;
    int modelAngle = 0;
    std::string name;
    int motorId = 0;
    int servoAngle = 0;
    bool operator==(const DragTurn&) const = default;
};
// The turns of a drag of part by dx (right positive) and dy (up positive), both measured from
// the press, for every entry of the picking copy with that name. A motor whose new model angle m
// would not lie strictly between offset and offset + 240 stays where it is.
std::vector<DragTurn> DragRotation(const std::string& part, int dx, int dy,
                                   const std::vector<ModelScene::PickMotor>& copy);

// The OpenGL row (from the bottom) of window row y (from the top) in a viewport of that height.
int PickRow(int viewportHeight, int y);

// Whether p lies strictly inside the box [min, max] grown by 1 on every side.
bool InsideGrownBox(const aiVector3D& p, const aiVector3D& min, const aiVector3D& max);

} // namespace fbxrender
