// The robot model and motor table that the build places in the program folder: re-imported
// with Assimp, every motor resolves to a node, the picked meshes hang where picking expects.
#include "platform/paths.h"
#include "view3d/fbxrender/motor_table.h"
#include "view3d/fbxrender/tga_image.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

std::string programFile(const char* relative)
{
    return qor::programPath(QString::fromLatin1(relative)).toStdString();
}

// Imports the model and reads the table afresh for each test. A failed assertion in SetUp keeps
// the test body from running, so the tests may use scene without checking it.
class ModelFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Flags of 0 ask for no post-processing, so the node tree is not rearranged by optional
        // Assimp steps.
        scene = importer.ReadFile(programFile("Robot/orvel2.fbx"), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        ASSERT_TRUE(ReadMotorTable(programFile("Robot/orvel2.xml"), motors));
    }
    // Null when no node has exactly this name.
    const aiNode* node(const std::string& name) const { return scene->mRootNode->FindNode(name.c_str()); }

    // Owns the scene: the pointer below is valid only as long as the importer lives.
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    std::vector<MotorSpec> motors;
};

} // namespace

TEST_F(ModelFile, EveryMotorOfTheTableResolvesToANode)
{
    ASSERT_EQ(motors.size(), 20u);
    std::set<std::string> names;
    for (size_t i = 0; i < motors.size(); ++i) {
        const MotorSpec& m = motors[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.id, int(i) + 1) << "ascending ids 1 to 20";
        EXPECT_TRUE(names.insert(m.name).second) << "names are unique";
        const aiNode* n = node(m.name);
        ASSERT_NE(n, nullptr);
        // Assimp's FBX importer may split a node's pivots into helper nodes with this marker in
        // their names; a motor has to resolve to a real node instead.
        EXPECT_EQ(std::string(n->mName.C_Str()).find("$AssimpFbx$"), std::string::npos);
        // The sign gives the direction and the size the axis, so -2 is checked as axis 2, while 0
        // would turn nothing and fails.
        const int axis = m.axisCode < 0 ? -m.axisCode : m.axisCode;
        EXPECT_TRUE(axis >= 1 && axis <= 3) << "every motor turns something";
        EXPECT_GE(m.initAngle, 0.0f);
        EXPECT_LE(m.initAngle, 240.0f);
    }
}

TEST_F(ModelFile, PickedMeshesHangUnderTheirMotors)
{
    // The mesh node's parent (first list) or grandparent (second list) is the part picked.
    const std::pair<const char*, const char*> parentOf[] = {
        {"Sphere024", "right hand1"},  {"Box053", "right hand2"},   {"Cylinder047", "right hand3"},
        {"Object253", "right hand4"},  {"Sphere005", "left hand1"}, {"Box046", "left hand2"},
        {"Cylinder045", "left hand3"}, {"Object197", "left hand4"}, {"Obj_001", "right leg1"},
        {"Obj_003", "right leg2"},     {"Obj_005", "right leg3"},   {"Obj_007", "right leg4"},
        {"Obj_010", "right leg5"},     {"Obj_011", "left leg1"},    {"Obj_012", "left leg2"},
        {"Obj_014", "left leg3"},      {"Obj_015", "left leg4"},    {"Obj_016", "left leg5"},
        {"Obj_017", "head1"},          {"Sphere022", "head2"},      {"Obj_018", "head2"},
        {"Obj_019", "head2"},          {"Obj_020", "head2"}};
    for (const auto& [mesh, motor] : parentOf) {
        const aiNode* n = node(mesh);
        ASSERT_NE(n, nullptr) << mesh;
        // The named node must carry geometry itself, or a hit could not land on it.
        EXPECT_GT(n->mNumMeshes, 0u) << mesh;
        ASSERT_NE(n->mParent, nullptr);
        EXPECT_STREQ(n->mParent->mName.C_Str(), motor) << mesh;
    }
    // Here one more node lies between mesh and motor, so both links are asserted before they are
    // followed.
    const std::pair<const char*, const char*> grandparentOf[] = {
        {"Box049", "right hand4"}, {"Box047", "left hand4"}, {"Sphere023", "head2"}};
    for (const auto& [mesh, motor] : grandparentOf) {
        const aiNode* n = node(mesh);
        ASSERT_NE(n, nullptr) << mesh;
        ASSERT_TRUE(n->mParent && n->mParent->mParent);
        EXPECT_STREQ(n->mParent->mParent->mName.C_Str(), motor) << mesh;
    }
}

// With no camera in the file, the scene is viewed through the producer perspective one.
TEST_F(ModelFile, HasALightNoCameraAndTgaTextures)
{
    EXPECT_GE(scene->mNumLights, 1u);
    EXPECT_EQ(scene->mNumCameras, 0u);
    int textured = 0;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        aiString path;
        // A material without a diffuse texture is allowed and skipped; the count after the loop
        // makes sure that at least one was really checked.
        if (scene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS) continue;
        ++textured;
        SCOPED_TRACE(path.C_Str());
        EXPECT_TRUE(HasTgaExtension(path.C_Str()));
        TgaImage img;
        // Texture paths in the model are taken relative to the Robot folder.
        EXPECT_EQ(img.Read(programFile("Robot/") + path.C_Str()), TGA_OK);
    }
    EXPECT_GE(textured, 1);
}

TEST_F(ModelFile, StandsOnTheGroundAboutFortyCentimetresTall)
{
    // The camera framing assumes a model of about 40 cm standing on the origin.
    float lo = 1e9f, hi = -1e9f;
    // Walks the tree with a stack of its own, each entry pairing a node with the global matrix of
    // its parent.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack{{scene->mRootNode, aiMatrix4x4()}};
    while (!stack.empty()) {
        auto [n, parent] = stack.back();
        stack.pop_back();
        // Parent on the left, because Assimp's matrices act on column vectors: the node's own
        // transform applies first. With pure shifts of 20 for the parent and 10 for the node, a
        // vertex at height 3 ends at 33.
        const aiMatrix4x4 g = parent * n->mTransformation;
        for (unsigned i = 0; i < n->mNumMeshes; ++i) {
            const aiMesh* mesh = scene->mMeshes[n->mMeshes[i]];
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const float y = (g * mesh->mVertices[v]).y;
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
        }
        for (unsigned i = 0; i < n->mNumChildren; ++i)
            stack.push_back({n->mChildren[i], g});
    }
    // Accepts a lowest point from -0.6 to 0.6 and a highest from 39 to 51. If no vertex was
    // visited, the starting values of 1e9 and -1e9 remain and both checks fail.
    EXPECT_NEAR(lo, 0.0f, 0.6f);
    EXPECT_NEAR(hi, 45.0f, 6.0f);
}
