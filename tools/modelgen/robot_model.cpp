/*
 * Builds the robot in memory: an Assimp scene, the motor table as XML, and two TGA textures. Shape
 * functions fill a MeshData, toMesh copies it into an aiMesh, and Builder hangs it on a node while
 * collecting the meshes that buildScene finally hands to the scene. The parts are tied together by
 * name: the motor table refers to nodes that buildArm, buildLeg and buildScene create, and the
 * materials refer to files that textureFiles produces. A name changed in one place must be changed
 * in the other.
 */
#include "robot_model.h"

#include "tga_writer.h"

#include <assimp/scene.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace modelgen
{

namespace
{

constexpr float kPi = 3.14159265358979f;

// Materials, by index.
enum Material { SHELL, JOINT, ACCENT, FACE, EYE, SOLE, MATERIAL_COUNT };

// Geometry under construction. v, n and uv run in parallel, one entry per vertex, and idx holds
// three vertex indices per triangle.
struct MeshData {
    std::vector<aiVector3D> v, n, uv;
    std::vector<unsigned> idx;
    // The corners must run counter-clockwise as seen from the side the normal points to. They take
    // the texture's corners in order, starting at (0, 0), and the quad is split along a-c.
    void quad(aiVector3D a, aiVector3D b, aiVector3D c, aiVector3D d, aiVector3D normal)
    {
        // Taken before the insert, so it is the index of a. For a second quad it is 4, giving
        // triangles 4, 5, 6 and 4, 6, 7.
        const unsigned base = unsigned(v.size());
        v.insert(v.end(), {a, b, c, d});
        n.insert(n.end(), 4, normal);
        uv.insert(uv.end(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

// An axis-aligned box from lo to hi, each face mapped to the whole texture.
MeshData box(aiVector3D lo, aiVector3D hi)
{
    // Faces share no vertices (24 in all), since each corner needs a different flat normal per
    // face. lo must be the smaller corner on every axis, or the winding and the normals would
    // disagree.
    MeshData m;
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    m.quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1});  // front
    m.quad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {0, 0, -1}); // back
    m.quad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {1, 0, 0});  // right
    m.quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0}); // left
    m.quad({x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, {0, 1, 0});  // top
    m.quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0}); // bottom
    return m;
}

// A cylinder along Y from y0 to y1, with caps.
MeshData cylinder(float radius, float y0, float y1, int segments = 16)
{
    MeshData m;
    // One column more than there are segments: the last repeats the first position but with u = 1.
    // Sharing the first column would squeeze the whole texture backwards into the last strip.
    for (int i = 0; i <= segments; ++i) {
        // Angle 0 faces +Z and grows towards +X, so with 16 segments column 4 is at +X.
        const float a = 2 * kPi * float(i) / float(segments);
        const aiVector3D dir(std::sin(a), 0, std::cos(a));
        m.v.push_back({dir.x * radius, y0, dir.z * radius});
        m.v.push_back({dir.x * radius, y1, dir.z * radius});
        m.n.insert(m.n.end(), 2, dir);
        m.uv.push_back({float(i) / float(segments), 0, 0});
        m.uv.push_back({float(i) / float(segments), 1, 0});
        if (i < segments) {
            // Column i owns vertices 2i (bottom) and 2i + 1 (top), which holds because the wall is
            // built first, into an empty mesh. Segment 3 gives triangles 6, 8, 9 and 6, 9, 7.
            const unsigned b = unsigned(i) * 2;
            m.idx.insert(m.idx.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
        }
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? y1 : y0;
        const aiVector3D normal(0, cap ? 1.0f : -1.0f, 0);
        // The caps get their own vertices because their normals point along Y, while those of the
        // wall point outwards.
        const unsigned centre = unsigned(m.v.size());
        m.v.push_back({0, y, 0});
        m.n.push_back(normal);
        m.uv.push_back({0.5f, 0.5f, 0});
        for (int i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * float(i) / float(segments);
            m.v.push_back({std::sin(a) * radius, y, std::cos(a) * radius});
            m.n.push_back(normal);
            m.uv.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a), 0});
            if (i < segments) {
                const unsigned p = centre + 1 + unsigned(i);
                // The same rim order seen from below runs the other way, so the bottom cap swaps
                // two indices to keep facing outwards.
                if (cap)
                    m.idx.insert(m.idx.end(), {centre, p, p + 1});
                else
                    m.idx.insert(m.idx.end(), {centre, p + 1, p});
            }
        }
    }
    return m;
}

// An ellipsoid around centre with radii r; the texture's u runs around, v from bottom to top.
MeshData sphere(aiVector3D centre, aiVector3D r, int slices = 20, int stacks = 14)
{
    MeshData m;
    for (int j = 0; j <= stacks; ++j) {
        // From -90 degrees at the bottom pole to +90 at the top.
        const float phi = kPi * float(j) / float(stacks) - kPi / 2;
        for (int i = 0; i <= slices; ++i) {
            // The half turn puts column 0 at -Z, so u = 0.5 looks along +Z, the robot's front.
            const float theta = 2 * kPi * float(i) / float(slices) + kPi; // texture seam at the back
            const aiVector3D unit(std::cos(phi) * std::sin(theta), std::sin(phi),
                                  std::cos(phi) * std::cos(theta));
            m.v.push_back(centre + aiVector3D(unit.x * r.x, unit.y * r.y, unit.z * r.z));
            // On an ellipsoid the normal is not the direction from the centre: dividing by the
            // radii tilts it towards the flatter axis. No radius may be zero.
            aiVector3D normal(unit.x / r.x, unit.y / r.y, unit.z / r.z);
            m.n.push_back(normal.Normalize());
            m.uv.push_back({float(i) / float(slices), float(j) / float(stacks), 0});
        }
    }
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // Each row holds slices + 1 vertices, 21 by default, so row 1, column 2 gives a = 23
            // and b = 44. At the poles a whole row falls on one point, and one triangle of each
            // pair shrinks to nothing.
            const unsigned a = unsigned(j * (slices + 1) + i), b = a + unsigned(slices + 1);
            m.idx.insert(m.idx.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    return m;
}

// Copies the data into arrays allocated with new[], which the aiMesh owns and frees. d must have
// equally long v, n and uv.
aiMesh* toMesh(const char* name, const MeshData& d, Material material)
{
    auto* mesh = new aiMesh;
    mesh->mName = name;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mMaterialIndex = material;
    mesh->mNumVertices = unsigned(d.v.size());
    mesh->mVertices = new aiVector3D[d.v.size()];
    mesh->mNormals = new aiVector3D[d.v.size()];
    mesh->mTextureCoords[0] = new aiVector3D[d.v.size()];
    // Only u and v count; the third component is unused.
    mesh->mNumUVComponents[0] = 2;
    for (size_t i = 0; i < d.v.size(); ++i) {
        mesh->mVertices[i] = d.v[i];
        mesh->mNormals[i] = d.n[i];
        mesh->mTextureCoords[0][i] = d.uv[i];
    }
    mesh->mNumFaces = unsigned(d.idx.size() / 3);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3]{d.idx[f * 3], d.idx[f * 3 + 1], d.idx[f * 3 + 2]};
    }
    return mesh;
}

// Ambient is derived as 30% of diffuse, so 0.95 becomes 0.285. AddProperty copies its data, which
// is why locals can be passed. The texture is stored as a file name only, and null leaves the
// material plain.
aiMaterial* material(const char* name, aiColor3D diffuse, aiColor3D specular, float shininess,
                     aiColor3D emissive = {0, 0, 0}, const char* texture = nullptr)
{
    auto* m = new aiMaterial;
    aiString n(name);
    m->AddProperty(&n, AI_MATKEY_NAME);
    m->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    aiColor3D ambient(diffuse.r * 0.3f, diffuse.g * 0.3f, diffuse.b * 0.3f);
    m->AddProperty(&ambient, 1, AI_MATKEY_COLOR_AMBIENT);
    m->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    m->AddProperty(&emissive, 1, AI_MATKEY_COLOR_EMISSIVE);
    m->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    if (texture) {
        aiString t(texture);
        m->AddProperty(&t, AI_MATKEY_TEXTURE_DIFFUSE(0));
    }
    return m;
}

// Builds the node tree while collecting meshes.
class Builder
{
public:
    // A mesh's position here is the index its node stores, so the order must not change. Builder
    // does not free the meshes; buildScene passes them to the scene.
    std::vector<aiMesh*> meshes;

    // Position and angles are relative to the parent, which takes ownership of the new node.
    aiNode* node(aiNode* parent, const char* name, aiVector3D at, aiVector3D eulerDegrees = {})
    {
        auto* n = new aiNode(name);
        aiMatrix4x4 t, rx, ry, rz;
        aiMatrix4x4::Translation(at, t);
        aiMatrix4x4::RotationX(eulerDegrees.x * kPi / 180, rx);
        aiMatrix4x4::RotationY(eulerDegrees.y * kPi / 180, ry);
        aiMatrix4x4::RotationZ(eulerDegrees.z * kPi / 180, rz);
        // Applied from right to left: the turn about X comes first, then Y, then Z, and the move
        // last, so the node turns about its own origin.
        n->mTransformation = t * rz * ry * rx;
        parent->addChildren(1, &n);
        return n;
    }
    // A node of that name holding one mesh of the same name.
    aiNode* mesh(aiNode* parent, const char* name, const MeshData& d, Material m, aiVector3D at = {})
    {
        aiNode* n = node(parent, name, at);
        meshes.push_back(toMesh(name, d, m));
        n->mNumMeshes = 1;
        n->mMeshes = new unsigned[1]{unsigned(meshes.size() - 1)};
        return n;
    }
};

// Names from the shoulder down: the node motors[i] carries meshes[i]. grip is a node without a
// motor, and hand is the mesh it holds.
struct ArmNames {
    const char* motors[4];
    const char* meshes[4];
    const char* grip;
    const char* hand;
};

// From the hip down to the foot, paired in the same way as in ArmNames.
struct LegNames {
    const char* motors[5];
    const char* meshes[5];
};

// side -1: the robot's right (towards -X, the viewer's left); +1: its left.
void buildArm(Builder& b, aiNode* torso, float side, const ArmNames& n)
{
    // Each joint is a child of the one above, so turning one carries the rest of the arm along.
    // side mirrors only the X offsets; the shapes are symmetric in X and serve both arms.
    aiNode* shoulder = b.node(torso, n.motors[0], {side * 7.5f, 12.0f, 0});
    b.mesh(shoulder, n.meshes[0], sphere({0, 0, 0}, {2.1f, 2.1f, 2.1f}), JOINT);
    aiNode* roll = b.node(shoulder, n.motors[1], {side * 1.8f, 0, 0});
    b.mesh(roll, n.meshes[1], box({-1.3f, -3.0f, -1.5f}, {1.3f, 0.8f, 1.5f}), SHELL);
    aiNode* upper = b.node(roll, n.motors[2], {0, -3.0f, 0});
    b.mesh(upper, n.meshes[2], cylinder(1.25f, -4.0f, 0.0f), JOINT);
    // The pivot lies 0.6 below the end of the upper arm, and the box below reaches 0.6 above the
    // pivot, so the two meet at -4.0.
    aiNode* elbow = b.node(upper, n.motors[3], {0, -4.6f, 0});
    b.mesh(elbow, n.meshes[3], box({-1.4f, -5.2f, -1.4f}, {1.4f, 0.6f, 1.4f}), SHELL);
    aiNode* grip = b.node(elbow, n.grip, {0, -5.6f, 0.2f});
    b.mesh(grip, n.hand, box({-1.0f, -2.6f, -1.2f}, {1.0f, 0.0f, 1.2f}), ACCENT);
}

void buildLeg(Builder& b, aiNode* torso, float side, const LegNames& n)
{
    aiNode* hipRoll = b.node(torso, n.motors[0], {side * 3.4f, 0, 0});
    b.mesh(hipRoll, n.meshes[0], box({-1.6f, -1.6f, -1.8f}, {1.6f, 0.4f, 1.8f}), JOINT);
    aiNode* hipPitch = b.node(hipRoll, n.motors[1], {0, -1.5f, 0});
    b.mesh(hipPitch, n.meshes[1], box({-1.9f, -7.0f, -2.0f}, {1.9f, 0.0f, 2.0f}), SHELL);
    // The thigh ends at -7.0, and the shin's top is at -7.5 + 0.5 = -7.0, so they meet.
    aiNode* knee = b.node(hipPitch, n.motors[2], {0, -7.5f, 0});
    b.mesh(knee, n.meshes[2], box({-1.8f, -7.0f, -1.9f}, {1.8f, 0.5f, 1.9f}), SHELL);
    aiNode* ankle = b.node(knee, n.motors[3], {0, -7.5f, 0});
    b.mesh(ankle, n.meshes[3], box({-1.3f, -1.0f, -1.3f}, {1.3f, 0.4f, 1.3f}), JOINT);
    aiNode* ankleRoll = b.node(ankle, n.motors[4], {0, -1.0f, 0});
    // Reaches further forward (4.2) than back (3.0), as a foot does.
    b.mesh(ankleRoll, n.meshes[4], box({-2.3f, -0.5f, -3.0f}, {2.3f, 1.0f, 4.2f}), SOLE);
}

} // namespace

// Each name must equal a node name in the scene. By the rule written into the XML, a servo at 120
// with offset -120 leaves the model at 0, while -110 leaves it at 10 degrees, as for hand2 and
// hand4. Roll axes are mirrored between left and right so that equal angles move both sides alike.
// The table is built on the first call and stays valid until the program ends.
const std::vector<Motor>& motors()
{
    // Axes: a positive model angle lifts an arm forwards (pitch), swings it outwards (roll),
    // turns the head to the robot's left and nods it forwards.
    static const std::vector<Motor> table = {
        {1, "right hand1", 120, -120, "-1,0,0"}, {2, "right hand2", 120, -110, "0,0,-1"},
        {3, "right hand3", 120, -120, "0,1,0"},  {4, "right hand4", 120, -110, "-1,0,0"},
        {5, "left hand1", 120, -120, "-1,0,0"},  {6, "left hand2", 120, -110, "0,0,1"},
        {7, "left hand3", 120, -120, "0,-1,0"},  {8, "left hand4", 120, -110, "-1,0,0"},
        {9, "right leg1", 120, -120, "0,0,-1"},  {10, "right leg2", 120, -120, "-1,0,0"},
        {11, "right leg3", 120, -120, "1,0,0"},  {12, "right leg4", 120, -120, "-1,0,0"},
        {13, "right leg5", 120, -120, "0,0,1"},  {14, "left leg1", 120, -120, "0,0,1"},
        {15, "left leg2", 120, -120, "-1,0,0"},  {16, "left leg3", 120, -120, "1,0,0"},
        {17, "left leg4", 120, -120, "-1,0,0"},  {18, "left leg5", 120, -120, "0,0,-1"},
        {19, "head2", 120, -120, "0,1,0"},       {20, "head1", 120, -120, "1,0,0"},
    };
    return table;
}

// Writes the motors in table order. Text goes out unescaped, so names and axes must not contain &
// or <.
std::string motorTableXml()
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<!-- Motors of the robot model: node name, initial servo angle, model angle = servo angle + "
           "Offset,"
           " rotation axis x,y,z -->\n";
    out << "<Motors>\n";
    for (const Motor& m : motors()) {
        out << "\t<Motor>\n";
        out << "\t\t<ID>" << m.id << "</ID>\n";
        out << "\t\t<Name>" << m.name << "</Name>\n";
        out << "\t\t<InitAngle>" << m.initAngle << "</InitAngle>\n";
        out << "\t\t<Offset>" << m.offset << "</Offset>\n";
        out << "\t\t<Axis>" << m.axis << "</Axis>\n";
        out << "\t</Motor>\n";
    }
    out << "</Motors>\n";
    return out.str();
}

// The caller owns the result; deleting the scene frees its nodes, meshes, materials and light.
aiScene* buildScene()
{
    auto* scene = new aiScene;
    scene->mRootNode = new aiNode("RootNode");
    Builder b;

    aiNode* body = b.node(scene->mRootNode, "orvel2", {0, 0, 0});
    // This height puts the soles on the ground: the leg's pivots drop 1.5 + 7.5 + 7.5 + 1.0 =
    // 17.5, and the sole reaches 0.5 lower, which makes 18.
    aiNode* torso = b.node(body, "torso", {0, 18.0f, 0});
    b.mesh(torso, "pelvis_shell", box({-5.5f, -1.2f, -3.0f}, {5.5f, 3.0f, 3.0f}), JOINT);
    b.mesh(torso, "chest_shell", box({-6.5f, 3.0f, -3.6f}, {6.5f, 13.5f, 3.6f}), SHELL);
    // Starts 0.1 inside the chest, whose front is at 3.6, and ends 0.3 in front of it, so no two
    // faces lie in the same plane and flicker.
    b.mesh(torso, "chest_stripe", box({-4.0f, 7.0f, 3.5f}, {4.0f, 8.2f, 3.9f}), ACCENT);
    b.mesh(torso, "backpack", box({-4.5f, 4.5f, -5.0f}, {4.5f, 12.0f, -3.5f}), JOINT);

    buildArm(b, torso, -1.0f,
             {{"right hand1", "right hand2", "right hand3", "right hand4"},
              {"Sphere024", "Box053", "Cylinder047", "Object253"},
              "right palm",
              "Box049"});
    buildArm(b, torso, 1.0f,
             {{"left hand1", "left hand2", "left hand3", "left hand4"},
              {"Sphere005", "Box046", "Cylinder045", "Object197"},
              "left palm",
              "Box047"});
    buildLeg(b, torso, -1.0f,
             {{"right leg1", "right leg2", "right leg3", "right leg4", "right leg5"},
              {"Obj_001", "Obj_003", "Obj_005", "Obj_007", "Obj_010"}});
    buildLeg(b, torso, 1.0f,
             {{"left leg1", "left leg2", "left leg3", "left leg4", "left leg5"},
              {"Obj_011", "Obj_012", "Obj_014", "Obj_015", "Obj_016"}});

    // head1 carries head2, so nodding also moves the turning joint. The neck starts at 14.0 - 0.6
    // = 13.4, just inside the chest's top at 13.5.
    aiNode* neck = b.node(torso, "head1", {0, 14.0f, 0});
    b.mesh(neck, "Obj_017", cylinder(1.3f, -0.6f, 1.6f), JOINT);
    aiNode* head = b.node(neck, "head2", {0, 1.6f, 0});
    b.mesh(head, "Sphere022", sphere({0, 4.6f, 0}, {5.2f, 4.8f, 4.6f}), SHELL);
    // Reaches z = 2.3 + 3.0 = 5.3, past the head's 4.6, so the visor bulges out in front.
    b.mesh(head, "Obj_020", sphere({0, 4.3f, 2.3f}, {4.2f, 2.7f, 3.0f}), FACE);
    // At this spot the visor's surface is at about z = 5.03 and the eye reaches 5.35, so it shows.
    b.mesh(head, "Obj_018", sphere({-1.7f, 4.5f, 5.05f}, {0.8f, 0.8f, 0.3f}), EYE);
    b.mesh(head, "Obj_019", sphere({1.7f, 4.5f, 5.05f}, {0.8f, 0.8f, 0.3f}), EYE);
    aiNode* antenna = b.node(head, "antenna", {0, 9.2f, 0});
    b.mesh(antenna, "Sphere023", sphere({0, 0.6f, 0}, {0.8f, 0.8f, 0.8f}), ACCENT);

    // A soft key light from above, front and the robot's left (the model has no camera).
    aiNode* lightNode = b.node(scene->mRootNode, "KeyLight", {150, 200, 150}, {-43.3f, 45.0f, 0});
    (void)lightNode;
    scene->mNumLights = 1;
    scene->mLights = new aiLight*[1];
    auto* light = new aiLight;
    // Assimp links a light to its node by name, so this must match the node above, which supplies
    // place and direction.
    light->mName = "KeyLight";
    light->mType = aiLightSource_DIRECTIONAL;
    light->mColorDiffuse = aiColor3D(0.40f, 0.38f, 0.35f);
    light->mColorSpecular = light->mColorDiffuse;
    // Along the node's own -Z. The node's angles turn it to about (-0.51, -0.69, -0.51), which
    // points from (150, 200, 150) at the origin.
    light->mDirection = aiVector3D(0, 0, -1);
    scene->mLights[0] = light;

    // Slots follow the Material enum, whose values the meshes store as indices, so a new
    // enumerator needs a material here.
    scene->mNumMaterials = MATERIAL_COUNT;
    scene->mMaterials = new aiMaterial*[MATERIAL_COUNT];
    // The renderer's own front light is white with full specular: keep speculars low.
    scene->mMaterials[SHELL] =
        material("shell", {0.95f, 0.95f, 0.93f}, {0.1f, 0.1f, 0.1f}, 30.0f, {0, 0, 0}, "orvel2_shell.tga");
    scene->mMaterials[JOINT] = material("joint", {0.16f, 0.17f, 0.20f}, {0.12f, 0.12f, 0.12f}, 40.0f);
    scene->mMaterials[ACCENT] = material("accent", {0.85f, 0.33f, 0.05f}, {0.05f, 0.05f, 0.05f}, 10.0f);
    scene->mMaterials[FACE] =
        material("face", {0.1f, 0.1f, 0.12f}, {0.2f, 0.2f, 0.2f}, 60.0f, {0, 0, 0}, "orvel2_face.tga");
    // The emissive blue keeps the eyes bright where little light falls.
    scene->mMaterials[EYE] =
        material("eye", {0.1f, 0.45f, 0.9f}, {0.2f, 0.2f, 0.2f}, 40.0f, {0.05f, 0.3f, 0.7f});
    scene->mMaterials[SOLE] = material("sole", {0.08f, 0.08f, 0.08f}, {0.02f, 0.02f, 0.02f}, 5.0f);

    scene->mNumMeshes = unsigned(b.meshes.size());
    scene->mMeshes = new aiMesh*[b.meshes.size()];
    // Same order as collected, so the indices in the nodes stay right. The scene owns the meshes
    // from here on.
    for (size_t i = 0; i < b.meshes.size(); ++i)
        scene->mMeshes[i] = b.meshes[i];
    return scene;
}

// The file names must match those given to the shell and face materials in buildScene.
std::vector<TextureFile> textureFiles()
{
    // The shell: warm white plastic with panel seams and a darker rim, 24-bit, raw, bottom-up.
    const int w = 64, h = 64;
    std::vector<Rgba> shell(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = uint8_t(236 - (y * 18) / h); // a little darker towards the bottom
            // The rim, two pixels wide, is tested first, so it wins where a seam (column 32 or row
            // 21) runs into it.
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)
                v = 150;
            else if (x == w / 2 || y == h / 3)
                v = 190;
            // Slightly less blue makes the white warm. v is at least 150, so the subtraction
            // cannot wrap.
            shell[size_t(y * w + x)] = {v, v, uint8_t(v - 6), 255};
        }
    // The face: a dark visor with a glossy band, 32-bit, run-length encoded, top-down.
    std::vector<Rgba> face(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The band covers rows 21 to 25.
            uint8_t v = (y > 20 && y < 26) ? 70 : 22;
            face[size_t(y * w + x)] = {v, v, uint8_t(v + 10), 255};
        }
    return {{"orvel2_shell.tga", writeTga(shell, w, h, 24, false, false)},
            {"orvel2_face.tga", writeTga(face, w, h, 32, true, true)}};
}

} // namespace modelgen
