/*
 * Answers what a click or drag on the robot means, by looking names and motor ids up in fixed
 * tables and doing small sums. A hit mesh's name first gives the level at which its part sits,
 * ChoosePick then settles on one of the parts hit, and DragRotation turns the mouse movement into
 * new angles for that part's motors. No function here keeps state between calls, so the caller
 * holds the candidates and the motor copy. Names match exactly, so a renamed node in the model
 * needs the same change in these tables.
 */
#include "view3d/fbxrender/scene_input.h"

#include <assimp/types.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace fbxrender
{

namespace
{

// Meshes whose own node hangs directly below the part's node.
constexpr std::array<std::string_view, 35> kParentMeshes = {
    "Object253",   "Sphere024",
    "Cylinder047", "Box053",
    "Object197",   "Sphere005",
    "Cylinder045", "Box046",
    "Obj_601",     "tui41_xiaotui___424668___tui41_xiaotui_group002",
    "shell__600",  "Obj_000600",
    "shell__599",  "tui41_xiaotui___424668___tui41_xiaotui_group1",
    "Sphere022",   "Obj_020",
    "Obj_021",     "Obj_019",
    "Obj_018",     "Obj_017",
    "Obj_016",     "Obj_015",
    "Obj_014",     "Obj_012",
    "Obj_011",     "Obj_010",
    "Obj_007",     "Obj_006",
    "Obj_005",     "Obj_004",
    "Obj_003",     "Obj_001",
    "Obj_000109",  "Obj_000086",
    "Obj_000085"};

// Meshes whose node hangs two levels below the part's node.
constexpr std::array<std::string_view, 40> kGrandparentMeshes = {
    "leg2_polySurface13_leg2_polySurface022",
    "orvel2_polySurface5008",
    "Box049",
    "Box047",
    "Object252",
    "Sphere023",
    "Box048",
    "Object249",
    "Object250",
    "Box052",
    "orvel2_polySurface5093",
    "Object251",
    "Box050",
    "tui41_xiaotui_group1_tui41_xiaotui___5394_345",
    "orvel2_polySurface5092",
    "brep_1_598",
    "brep_2_599",
    "leg2_polySurface13_leg2_polySurface21",
    "orvel2_polySurface2495",
    "orvel2_polySurface2499",
    "orvel2_polySurface2515",
    "orvel2_polySurface2516",
    "orvel2_polySurface2519",
    "orvel2_polySurface2520",
    "Box010",
    "Box009",
    "orvel2_polySurface2615",
    "Sphere012",
    "Object195",
    "Box024",
    "Object193",
    "Box044",
    "Object196",
    "orvel2_polySurface2623",
    "Object194",
    "Box017",
    "tui41_xiaotui_group1_tui41_xiaotui___5394_344",
    "orvel2_polySurface1564",
    "brep_1_597",
    "brep_2_598"};

// The parts a pick prefers, best group first.
constexpr std::array<std::string_view, 7> kFirstPriority = {
    "right hand4", "left hand4", "right hand1", "left hand1", "left leg2", "right leg2", "head2"};
// Looked at only when no candidate is in the first group; the order inside a group has no effect.
constexpr std::array<std::string_view, 4> kSecondPriority = {"right hand2", "left hand2", "left leg3",
                                                             "right leg3"};

constexpr std::array<std::string_view, 7> kSidewaysParts = {
    "right hand2", "left hand2", "left leg5", "right leg5", "left leg1", "right leg1", "head2"};

// Motor ids, compared with PickMotor::id; for these DragRotation subtracts the mouse movement
// instead of adding it.
constexpr std::array<int, 9> kFallingMotors = {1, 2, 7, 9, 10, 12, 13, 19, 20};

template <typename List, typename T> bool contains(const List& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The first candidate that belongs to group, or -1.
template <typename Group> long firstOf(const std::vector<std::string>& candidates, const Group& group)
{
    // The outer loop runs over the candidates, so hit order decides between two members of the
    // same group.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (contains(group, std::string_view(candidates[i]))) return long(i);
    return -1;
}

} // namespace

PickLevel MeshPickLevel(std::string_view name)
{
    if (contains(kParentMeshes, name)) return PickLevel::Parent;
    if (contains(kGrandparentMeshes, name)) return PickLevel::Grandparent;
    return PickLevel::None;
}

// For "left leg5", "right hand2", "head2" the result is 2, since head2 is in the first group;
// without head2 it is 1, and with "left leg5" alone the fallback gives 0.
size_t ChoosePick(const std::vector<std::string>& candidates)
{
    if (long i = firstOf(candidates, kFirstPriority); i >= 0) return size_t(i);
    if (long i = firstOf(candidates, kSecondPriority); i >= 0) return size_t(i);
    return 0;
}

bool IsSidewaysPart(std::string_view name)
{
    return contains(kSidewaysParts, name);
}

bool MotorFalls(int motorId)
{
    return contains(kFallingMotors, motorId);
}

// Each angle is worked out from the entry's current value, which stays unchanged here, so passing
// the whole movement since the press on each call does not add up twice. A falling motor at 30
// with offset -120, dragged by 10, gets model angle 20 and servo angle 20 + 120 = 140.
std::vector<DragTurn> DragRotation(const std::string& part, int dx, int dy,
                                   const std::vector<ModelScene::PickMotor>& copy)
{
    std::vector<DragTurn> turns;
    const int delta = IsSidewaysPart(part) ? dx : dy;
    // Movement across the part's own direction alone turns nothing, such as a purely vertical drag
    // of head2.
    if (delta == 0) return turns;
    for (const ModelScene::PickMotor& p : copy) {
        if (p.name != part) continue;
        const float moved = MotorFalls(p.id) ? p.current - float(delta) : p.current + float(delta);
        const int m = int(moved); // the integer part, as the robot takes whole degrees
        const int offset = int(p.offset);
        // Both ends are excluded, which keeps the reported servo angle within 1 to 239.
        if (m <= offset || m >= offset + 240) continue;
        turns.push_back({p.axisCode, m, p.name, p.id, m - offset});
    }
    return turns;
}

// Rows count from 0, hence the 1: in a height of 480, row 0 becomes 479 and row 479 becomes 0.
int PickRow(int viewportHeight, int y)
{
    // Window rows count from the top, OpenGL rows from the bottom.
    return viewportHeight - 1 - y;
}

bool InsideGrownBox(const aiVector3D& p, const aiVector3D& min, const aiVector3D& max)
{
    // Written as a negated "inside" so that a NaN coordinate, which fails both comparisons, counts
    // as outside.
    for (unsigned k = 0; k < 3; ++k)
        if (!(p[k] > min[k] - 1.0f && p[k] < max[k] + 1.0f)) return false;
    return true;
}

} // namespace fbxrender
