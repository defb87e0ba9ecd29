// The renderer's one scene: imports the robot model with Assimp, keeps per-mesh, per-material,
// per-texture and per-light caches for OpenGL, and draws the scene with its camera and lights.
//
// Rules:
// - Constructed, loaded, drawn and destroyed on the thread that owns the renderer window, with
//   its OpenGL context current (the destructor frees OpenGL objects).
// - Node transforms change only through SetLocalRotation (the renderer's refresh, same thread).
// - The picking copy of the motor table has its own lock: SetMotorTarget may come from any
//   thread.
#pragma once

#include "view3d/fbxrender/motor_table.h"
#include "view3d/fbxrender/scene_camera.h"

#include <assimp/matrix4x4.h>
#include <assimp/vector3.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct aiNode;
struct aiScene;
struct aiMesh;

class ModelScene
{
public:
    enum Status { UNLOADED = 0, MUST_BE_LOADED = 1, MUST_BE_REFRESHED = 2, REFRESHED = 3 };

    // One entry of the picking copy of the motor table.
    struct PickMotor {
        int id = 0;
        int axisCode = 0;
        float offset = 0.0f;
        float current = 0.0f; // model angles
        float target = 0.0f;
        std::string name;
    };

    // Checks that the model file can be opened and is a format the importer reads (status
    // must-be-loaded), else keeps the reason in the window message (status unloaded). Reads the
    // picking copy from the motor table. Never ends the process.
    ModelScene(const std::string& modelPath, int width, int height, bool vertexBuffers,
               const std::string& motorTablePath);
    ~ModelScene();
    ModelScene(const ModelScene&) = delete;
    ModelScene& operator=(const ModelScene&) = delete;

    // Imports the model; only in status must-be-loaded. True on success.
    bool LoadFile();
    void OnDisplay();
    void OnReshape(int width, int height);
    // Advances the animation clock (the model has no animation: must-be-refreshed becomes
    // refreshed).
    void OnTimerClick();

    int GetStatus() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    const std::string& windowMessage() const { return m_windowMessage; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool vertexBuffers() const { return m_vertexBuffers; }
    // Milliseconds of one frame of the model's frame rate.
    int frameTimeMs() const { return m_frameTimeMs; }

    const aiScene* scene() const { return m_scene; }
    // The first node below the root with exactly that name, or null.
    aiNode* FindNode(const std::string& name) const;
    // The node's local rotation as X, Y, Z Euler angles in degrees.
    aiVector3D LocalRotation(const aiNode* node) const;
    // Replaces one component (0 X, 1 Y, 2 Z) of the node's local rotation.
    void SetLocalRotation(aiNode* node, int component, double degrees);
    // The node's transform relative to the scene root.
    aiMatrix4x4 GlobalTransform(const aiNode* node) const;

    SceneCamera& camera() { return m_camera; }
    bool hasCamera() const { return m_hasCamera; }
    // Cameras found in the model (none for the robot).
    int modelCameraCount() const { return int(m_cameraNodes.size()); }
    int textureCount() const { return int(m_textures.size()); }
    int cachedMeshCount() const;
    int lightCount() const { return int(m_lights.size()); }

    // Picking copy.
    void SetMotorTarget(int angle, const std::string& name);
    void CommitTargets();
    std::vector<PickMotor> pickingCopy() const;

private:
    struct MeshCache;
    struct MaterialCache;
    struct LightCache;
    struct LocalTrs {
        aiVector3D translation, rotation, scaling;
    };

    void loadGlyphTexture();
    void convertAxesAndUnits();
    void collectCameras();
    void loadTextures();
    void buildCaches();
    std::unique_ptr<MeshCache> buildMeshCache(const aiMesh* mesh);
    void setCamera();
    void setLights();
    void drawNode(const aiNode* node, const aiMatrix4x4& parentGlobal);
    void drawMesh(unsigned meshIndex, const aiMatrix4x4& global);
    bool deformMesh(const aiMesh* mesh, std::vector<float>& positions) const;
    void applyMaterial(unsigned materialIndex);
    void computeGlobals(const aiNode* node, const aiMatrix4x4& parent);

    std::string m_fileName;
    std::string m_folder;
    int m_status = UNLOADED;
    std::string m_windowMessage;
    aiScene* m_scene = nullptr; // owned, freed with aiReleaseImport's counterpart

    bool m_vertexBuffers = false;
    int m_width = 0;
    int m_height = 0;
    int m_frameTimeMs = 33;
    int m_shadingMode = 1;
    bool m_paused = false;

    SceneCamera m_camera;
    bool m_hasCamera = false;
    std::vector<const aiNode*> m_cameraNodes;

    std::unordered_map<const aiNode*, LocalTrs> m_trs;
    std::unordered_map<const aiNode*, aiMatrix4x4> m_globals; // this frame's, for skinning
    bool m_hasBones = false;
    std::unordered_map<std::string, unsigned> m_textures; // texture path -> OpenGL name
    std::vector<std::unique_ptr<MeshCache>> m_meshCaches; // by mesh index; null when not cached
    std::vector<std::unique_ptr<MaterialCache>> m_materials;
    std::vector<std::unique_ptr<LightCache>> m_lights;
    unsigned m_glyphTexture = 0;

    mutable std::mutex m_pickMutex;
    std::vector<PickMotor> m_pickCopy;
};
