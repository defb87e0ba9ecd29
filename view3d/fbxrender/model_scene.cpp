#include "view3d/fbxrender/model_scene.h"

#include "platform/paths.h"
#include "view3d/fbxrender/model_scene_caches.h"
#include "view3d/fbxrender/tga_image.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdio>
#include <filesystem>
#include <iterator>

namespace
{

// The frames per second of an FBX time mode (0 and 6, 7: 30; 14: the custom rate).
double framesPerSecond(int mode, double custom)
{
    static const double rates[] = {30.0, 120.0, 100.0,  60.0,   50.0, 48.0, 30.0, 30.0,  29.97, 29.97,
                                   25.0, 24.0,  1000.0, 23.976, 0.0,  96.0, 72.0, 59.94, 119.88};
    if (mode == 14) return custom > 0.0 ? custom : 30.0;
    return mode >= 0 && mode < int(std::size(rates)) ? rates[mode] : 30.0;
}

template <typename T> bool metaValue(const aiScene* scene, const char* key, T* out)
{
    return scene && scene->mMetaData && scene->mMetaData->Get(key, *out);
}

void setColor(float out[4], const aiMaterial* mat, const char* key, unsigned type, unsigned idx, float r,
              float g, float b)
{
    aiColor4D c(r, g, b, 1.0f);
    mat->Get(key, type, idx, c);
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = 1.0f;
}

} // namespace

ModelScene::ModelScene(const std::string& modelPath, int width, int height, bool vertexBuffers,
                       const std::string& motorTablePath)
    : m_fileName(modelPath), m_vertexBuffers(vertexBuffers), m_width(width), m_height(height)
{
    m_folder = std::filesystem::path(modelPath).parent_path().string();
    loadGlyphTexture();

    m_windowMessage = m_fileName;
    if (std::FILE* f = std::fopen(modelPath.c_str(), "rb")) {
        std::fclose(f);
        m_windowMessage = "Importing model... \nPlease wait!";
        m_status = MUST_BE_LOADED;
    } else {
        m_windowMessage =
            "Unable to open file " + m_fileName + "\nError reported: cannot open the file\nEsc to exit";
        m_status = UNLOADED;
    }

    std::vector<MotorSpec> motors;
    if (ReadMotorTable(motorTablePath, motors)) {
        for (const MotorSpec& m : motors) {
            PickMotor p;
            p.id = m.id;
            p.axisCode = m.axisCode;
            p.offset = m.offset;
            p.current = p.target = m.initModelAngle();
            p.name = m.name;
            m_pickCopy.push_back(std::move(p));
        }
    }
}

ModelScene::~ModelScene()
{
    m_meshCaches.clear();
    m_materials.clear();
    for (auto& [path, name] : m_textures)
        glDeleteTextures(1, &name);
    m_textures.clear();
    for (const auto& l : m_lights)
        glDisable(l->light);
    m_lights.clear();
    if (m_glyphTexture) glDeleteTextures(1, &m_glyphTexture);
    delete m_scene;
}

void ModelScene::loadGlyphTexture()
{
    // 95 glyph records of 36 bytes, then a 256 x 256 luminance-opacity texture.
    const std::string path = qor::programPath(QStringLiteral("FBX_ASCII_TEXTURE")).toStdString();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return; // the program ships none: the scene draws no text
    std::vector<unsigned char> glyphs(95 * 36), texels(256 * 256 * 2);
    bool ok = std::fread(glyphs.data(), 1, glyphs.size(), f) == glyphs.size() &&
              std::fread(texels.data(), 1, texels.size(), f) == texels.size();
    std::fclose(f);
    if (!ok) return;
    glGenTextures(1, &m_glyphTexture);
    glBindTexture(GL_TEXTURE_2D, m_glyphTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, 256, 256, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool ModelScene::LoadFile()
{
    if (m_status != MUST_BE_LOADED) return false;
    {
        Assimp::Importer importer;
        importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
        const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                               aiProcess_GenSmoothNormals | aiProcess_SortByPType;
        if (!importer.ReadFile(m_fileName, flags)) {
            m_status = UNLOADED;
            m_windowMessage =
                "Unable to import file " + m_fileName + "\nError reported: " + importer.GetErrorString();
            return false;
        }
        m_scene = importer.GetOrphanedScene();
    }
    m_status = MUST_BE_REFRESHED;
    convertAxesAndUnits();
    collectCameras();
    loadTextures();
    buildCaches();
    m_windowMessage = " ";

    int mode = 0;
    float custom = 0.0f;
    metaValue(m_scene, "FrameRate", &mode);
    metaValue(m_scene, "CustomFrameRate", &custom);
    m_frameTimeMs = std::max(1, int(1000.0 / framesPerSecond(mode, custom)));

    // A scene without a camera of its own is viewed through the producer perspective camera,
    // which frames the model, panned onto it. The load counts as 32 steps in (the next step in
    // saturates the zoom) without changing the framing.
    m_hasCamera = true;
    for (int i = 0; i < 32; ++i)
        TakeZoomStep(10);
    PanCamera(m_camera, 0.0, -15.0);
    return true;
}

void ModelScene::convertAxesAndUnits()
{
    aiMatrix4x4 conversion = AxisAndUnitConversion(m_scene->mMetaData);
    if (!conversion.IsIdentity())
        m_scene->mRootNode->mTransformation = conversion * m_scene->mRootNode->mTransformation;
    // Every node's local transform as translation, Euler rotation and scaling.
    std::vector<const aiNode*> stack{m_scene->mRootNode};
    while (!stack.empty()) {
        const aiNode* n = stack.back();
        stack.pop_back();
        const aiMatrix4x4& m = n->mTransformation;
        LocalTrs trs;
        trs.translation = aiVector3D(m.a4, m.b4, m.c4);
        trs.scaling = aiVector3D(aiVector3D(m.a1, m.b1, m.c1).Length(), aiVector3D(m.a2, m.b2, m.c2).Length(),
                                 aiVector3D(m.a3, m.b3, m.c3).Length());
        trs.rotation = EulerXyzDegrees(m);
        m_trs[n] = trs;
        for (unsigned i = 0; i < n->mNumChildren; ++i)
            stack.push_back(n->mChildren[i]);
    }
}

void ModelScene::collectCameras()
{
    m_cameraNodes.clear();
    m_camera = ProducerPerspective();
    for (unsigned i = 0; i < m_scene->mNumCameras; ++i) {
        const aiCamera* cam = m_scene->mCameras[i];
        const aiNode* node = m_scene->mRootNode->FindNode(cam->mName);
        if (!node) continue;
        m_cameraNodes.push_back(node);
        if (m_cameraNodes.size() > 1) continue;
        // The model's first camera is the one looked through.
        aiMatrix4x4 g = GlobalTransform(node);
        aiMatrix3x3 rot(g);
        SceneCamera c;
        c.name = cam->mName.C_Str();
        c.position = g * cam->mPosition;
        c.interest = c.position + rot * cam->mLookAt;
        c.up = rot * cam->mUp;
        const double aspect = cam->mAspect > 0 ? cam->mAspect : 4.0 / 3.0;
        c.fovX = 2.0 * cam->mHorizontalFOV * 180.0 / 3.14159265358979323846;
        c.fovY = 2.0 * std::atan(std::tan(cam->mHorizontalFOV) / aspect) * 180.0 / 3.14159265358979323846;
        c.nearPlane = cam->mClipPlaneNear > 0 ? cam->mClipPlaneNear : 1.0;
        c.farPlane = cam->mClipPlaneFar > c.nearPlane ? cam->mClipPlaneFar : 4000.0;
        m_camera = c;
    }
}

void ModelScene::loadTextures()
{
    namespace fs = std::filesystem;
    for (unsigned mi = 0; mi < m_scene->mNumMaterials; ++mi) {
        const aiMaterial* mat = m_scene->mMaterials[mi];
        for (unsigned t = 0; t < mat->GetTextureCount(aiTextureType_DIFFUSE); ++t) {
            aiString p;
            if (mat->GetTexture(aiTextureType_DIFFUSE, t, &p) != AI_SUCCESS) continue;
            std::string path = p.C_Str();
            if (path.empty() || path[0] == '*' || m_textures.count(path)) continue;
            if (!HasTgaExtension(path)) {
                std::fprintf(stderr, "3D view: only TGA textures are drawn, not %s\n", path.c_str());
                continue;
            }
            std::string local = path;
            for (char& c : local)
                if (c == '\\') c = '/';
            std::vector<std::string> candidates;
            if (fs::path(local).is_absolute()) candidates.push_back(local);
            candidates.push_back((fs::path(m_folder) / local).string());
            candidates.push_back((fs::path(m_folder) / fs::path(local).filename()).string());
            GLuint name = 0;
            bool loaded = false;
            for (const std::string& c : candidates)
                if ((loaded = LoadTgaTexture(c, &name))) break;
            if (loaded)
                m_textures[path] = name;
            else
                std::fprintf(stderr, "3D view: cannot load the texture %s\n", path.c_str());
        }
    }
}

void ModelScene::buildCaches()
{
    m_materials.clear();
    for (unsigned i = 0; i < m_scene->mNumMaterials; ++i) {
        const aiMaterial* mat = m_scene->mMaterials[i];
        auto cache = std::make_unique<MaterialCache>();
        setColor(cache->emissive, mat, AI_MATKEY_COLOR_EMISSIVE, 0.0f, 0.0f, 0.0f);
        setColor(cache->ambient, mat, AI_MATKEY_COLOR_AMBIENT, 0.2f, 0.2f, 0.2f);
        setColor(cache->diffuse, mat, AI_MATKEY_COLOR_DIFFUSE, 0.8f, 0.8f, 0.8f);
        setColor(cache->specular, mat, AI_MATKEY_COLOR_SPECULAR, 0.0f, 0.0f, 0.0f);
        float shininess = 0.0f;
        mat->Get(AI_MATKEY_SHININESS, shininess);
        cache->shininess = std::clamp(shininess, 0.0f, 128.0f);
        aiString p;
        if (mat->GetTexture(aiTextureType_DIFFUSE, 0, &p) == AI_SUCCESS) {
            auto it = m_textures.find(p.C_Str());
            if (it != m_textures.end()) cache->texture = it->second;
        }
        m_materials.push_back(std::move(cache));
    }

    // Only meshes that a node draws are cached.
    m_meshCaches.clear();
    m_meshCaches.resize(m_scene->mNumMeshes);
    std::vector<bool> attached(m_scene->mNumMeshes, false);
    std::vector<const aiNode*> stack{m_scene->mRootNode};
    while (!stack.empty()) {
        const aiNode* n = stack.back();
        stack.pop_back();
        for (unsigned i = 0; i < n->mNumMeshes; ++i)
            if (n->mMeshes[i] < m_scene->mNumMeshes) attached[n->mMeshes[i]] = true;
        for (unsigned i = 0; i < n->mNumChildren; ++i)
            stack.push_back(n->mChildren[i]);
    }
    for (unsigned i = 0; i < m_scene->mNumMeshes; ++i) {
        if (m_scene->mMeshes[i]->HasBones()) m_hasBones = true;
        if (m_vertexBuffers && attached[i]) m_meshCaches[i] = buildMeshCache(m_scene->mMeshes[i]);
    }

    m_lights.clear();
    GLint maxLights = 8;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    for (unsigned i = 0; i < m_scene->mNumLights && int(i) + 1 < maxLights; ++i) {
        const aiLight* l = m_scene->mLights[i];
        auto cache = std::make_unique<LightCache>();
        cache->light = GL_LIGHT1 + i;
        cache->type = l->mType;
        cache->color = l->mColorDiffuse;
        cache->coneDegrees = float(l->mAngleOuterCone * 180.0 / 3.14159265358979323846);
        cache->node = m_scene->mRootNode->FindNode(l->mName);
        m_lights.push_back(std::move(cache));
    }
}

std::unique_ptr<ModelScene::MeshCache> ModelScene::buildMeshCache(const aiMesh* mesh)
{
    if (!mesh->HasPositions() || !mesh->HasFaces()) return nullptr;
    auto cache = std::make_unique<MeshCache>();
    std::vector<float> positions(size_t(mesh->mNumVertices) * 4);
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        positions[v * 4 + 0] = mesh->mVertices[v].x;
        positions[v * 4 + 1] = mesh->mVertices[v].y;
        positions[v * 4 + 2] = mesh->mVertices[v].z;
        positions[v * 4 + 3] = 1.0f;
    }
    std::vector<GLuint> indices;
    indices.reserve(size_t(mesh->mNumFaces) * 3);
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices != 3) continue;
        indices.insert(indices.end(), face.mIndices, face.mIndices + 3);
    }
    if (indices.empty()) return nullptr;
    cache->indexCount = GLsizei(indices.size());
    glGenBuffers(1, &cache->positions);
    glBindBuffer(GL_ARRAY_BUFFER, cache->positions);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), positions.data(),
                 GL_STATIC_DRAW);
    if (mesh->HasNormals()) {
        cache->hasNormals = true;
        glGenBuffers(1, &cache->normals);
        glBindBuffer(GL_ARRAY_BUFFER, cache->normals);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->mNumVertices * sizeof(aiVector3D)), mesh->mNormals,
                     GL_STATIC_DRAW);
    }
    if (mesh->HasTextureCoords(0)) {
        cache->hasUvs = true;
        std::vector<float> uv(size_t(mesh->mNumVertices) * 2);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            uv[v * 2] = mesh->mTextureCoords[0][v].x;
            uv[v * 2 + 1] = mesh->mTextureCoords[0][v].y;
        }
        glGenBuffers(1, &cache->uvs);
        glBindBuffer(GL_ARRAY_BUFFER, cache->uvs);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uv.size() * sizeof(float)), uv.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenBuffers(1, &cache->indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache->indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return cache;
}

int ModelScene::cachedMeshCount() const
{
    int n = 0;
    for (const auto& c : m_meshCaches)
        n += c ? 1 : 0;
    return n;
}

void ModelScene::OnReshape(int width, int height)
{
    glViewport(0, 0, width, height);
    m_width = width;
    m_height = height;
}

void ModelScene::OnTimerClick()
{
    // No animation stack is made current: start and stop stay 0.
    if (m_status == MUST_BE_REFRESHED) m_status = REFRESHED;
}

aiNode* ModelScene::FindNode(const std::string& name) const
{
    if (!m_scene || name.empty()) return nullptr;
    std::vector<aiNode*> stack;
    for (unsigned i = m_scene->mRootNode->mNumChildren; i > 0; --i)
        stack.push_back(m_scene->mRootNode->mChildren[i - 1]);
    while (!stack.empty()) {
        aiNode* n = stack.back();
        stack.pop_back();
        if (name == n->mName.C_Str()) return n;
        for (unsigned i = n->mNumChildren; i > 0; --i)
            stack.push_back(n->mChildren[i - 1]);
    }
    return nullptr;
}

aiVector3D ModelScene::LocalRotation(const aiNode* node) const
{
    auto it = m_trs.find(node);
    return it == m_trs.end() ? EulerXyzDegrees(node->mTransformation) : it->second.rotation;
}

void ModelScene::SetLocalRotation(aiNode* node, int component, double degrees)
{
    if (!node || component < 0 || component > 2) return;
    auto it = m_trs.find(node);
    if (it == m_trs.end()) return;
    LocalTrs& trs = it->second;
    trs.rotation[unsigned(component)] = float(degrees);
    node->mTransformation = ComposeTrs(trs.translation, trs.rotation, trs.scaling);
}

aiMatrix4x4 ModelScene::GlobalTransform(const aiNode* node) const
{
    aiMatrix4x4 m;
    for (const aiNode* n = node; n; n = n->mParent)
        m = n->mTransformation * m;
    return m;
}

void ModelScene::SetMotorTarget(int angle, const std::string& name)
{
    std::lock_guard lock(m_pickMutex);
    for (PickMotor& p : m_pickCopy)
        if (p.name == name) {
            p.target = float(angle);
            return;
        }
}

void ModelScene::CommitTargets()
{
    std::lock_guard lock(m_pickMutex);
    for (PickMotor& p : m_pickCopy)
        p.current = p.target;
}

std::vector<ModelScene::PickMotor> ModelScene::pickingCopy() const
{
    std::lock_guard lock(m_pickMutex);
    return m_pickCopy;
}
