// The renderer's one scene: imports the robot model with Assimp, keeps per-mesh, per-material,
// per-texture and per-light caches for OpenGL, and draws the scene with its camera and lights.
//
// Rules:
// - Constructed, loaded, drawn and destroyed on the thread that owns the renderer window, with
//   its OpenGL context current (the destructor frees OpenGL objects).
// - Node transforms change only through SetLocalRotation (the renderer's refresh, same thread).
// - The picking copy of the motor table has its own lock: SetMotorTarget may come from any
//   thread.
// - Input (OnKey, OnWheel, OnMouseButton, OnMouseMotion) comes from freeglut's callbacks once
//   the model has loaded, on the window's thread with its context current; a press picks by
//   drawing the frame again and reading its depth.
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

    // Input: "+"/"=" and "-"/"_" zoom, " " pauses the animation clock; the wheel zooms; the left
    // button picks a part and dragging turns its motor; the right button orbits the camera.
    enum CameraMode { CAMERA_NONE = 0, CAMERA_ORBIT = 1 };
    void OnKey(unsigned char key);
    void OnWheel(int wheel, int direction, int x, int y);
    void OnMouseButton(int button, int state, int x, int y);
    void OnMouseMotion(int x, int y);
    // The part being dragged (null when the last press picked nothing), and whether the left
    // button drags it.
    const aiNode* pickedNode() const { return m_picked; }
    bool dragging() const { return m_dragging; }
    int cameraMode() const { return m_cameraMode; }
    bool paused() const { return m_paused; }
    // The model-space point under the cursor at the last pick.
    const aiVector3D& pickPoint() const { return m_pickPoint; }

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
    void drawNode(const aiNode* node, const aiMatrix4x4& parentGlobal, bool highlight);
    void drawMesh(unsigned meshIndex, const aiMatrix4x4& global, bool highlight);
    bool deformMesh(const aiMesh* mesh, std::vector<float>& positions) const;
    void applyMaterial(unsigned materialIndex);
    void applyPlainMaterial();
    bool pick(int x, int y);
    void collectCandidates(const aiNode* node);
    void dragTo(int dx, int dy);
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

    // Input state: the cursor and the camera at the last button event are the base of a drag
    // and of an orbit.
    int m_lastX = 0;
    int m_lastY = 0;
    SceneCamera m_savedCamera;
    int m_cameraMode = CAMERA_NONE;
    aiVector3D m_pickPoint;
    std::vector<const aiNode*> m_candidates;
    const aiNode* m_picked = nullptr;
    bool m_dragging = false;
};
