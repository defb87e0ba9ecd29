// Drawing one frame of the scene: camera, lights, the node tree, meshes and materials.
#include "view3d/fbxrender/model_scene.h"
#include "view3d/fbxrender/model_scene_caches.h"

#include <assimp/scene.h>

#include <GL/glew.h>
#include <GL/glu.h>
#include <GL/freeglut.h>

#include <cmath>

namespace
{

void glMultAi(const aiMatrix4x4& m)
{
    aiMatrix4x4 t = m;
    t.Transpose(); // row-major to OpenGL's column-major
    glMultMatrixf(&t.a1);
}

// A small white line drawing of a camera at the node's origin, looking down -Z.
void drawCameraShape(double roll)
{
    glRotated(roll, 0.0, 0.0, 1.0);
    glColor3f(1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-2, -1.5f, 0), glVertex3f(2, -1.5f, 0), glVertex3f(2, 1.5f, 0), glVertex3f(-2, 1.5f, 0);
    glEnd();
    glBegin(GL_LINES);
    const float c[4][2] = {{-2, -1.5f}, {2, -1.5f}, {2, 1.5f}, {-2, 1.5f}};
    for (const auto& p : c)
        glVertex3f(0, 0, -3), glVertex3f(p[0], p[1], 0);
    glEnd();
}

} // namespace

void ModelScene::OnDisplay()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_status == UNLOADED || m_status == MUST_BE_LOADED || !m_scene) return;
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    setCamera();
    setLights();
    if (m_hasBones) {
        m_globals.clear();
        computeGlobals(m_scene->mRootNode, aiMatrix4x4());
    }
    // While a part is dragged, it and everything below it are drawn plain green.
    drawNode(m_scene->mRootNode, aiMatrix4x4(), false);
    glPopAttrib();
}

void ModelScene::computeGlobals(const aiNode* node, const aiMatrix4x4& parent)
{
    aiMatrix4x4 g = parent * node->mTransformation;
    m_globals[node] = g;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        computeGlobals(node->mChildren[i], g);
}

void ModelScene::setCamera()
{
    const int w = std::max(1, m_width), h = std::max(1, m_height);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const SceneCamera& c = m_camera;
    if (c.orthographic) {
        const double f = zoomLimits().orthoFactor;
        double a, b;
        if (w < h) {
            a = c.orthoZoom * f;
            b = h * f / w;
        } else {
            b = f;
            a = w * std::trunc(c.orthoZoom) * f / h;
        }
        glOrtho(-a, a, -b, b, c.nearPlane, c.farPlane);
    } else {
        gluPerspective(c.fovY, double(w) / double(h), c.nearPlane, c.farPlane);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    aiVector3D up = c.up;
    if (c.roll != 0.0) {
        aiVector3D dir = c.interest - c.position;
        dir.Normalize();
        aiMatrix4x4 r;
        aiMatrix4x4::Rotation(float(c.roll * 3.14159265358979323846 / 180.0), dir, r);
        up = r * up;
    }
    gluLookAt(c.position.x, c.position.y, c.position.z, c.interest.x, c.interest.y, c.interest.z, up.x, up.y,
              up.z);
}

void ModelScene::setLights()
{
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat fromFront[] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, fromFront);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);
    glEnable(GL_LIGHT0);

    aiVector3D ambient(0.0f, 0.0f, 0.0f);
    if (m_scene->mMetaData) m_scene->mMetaData->Get("AmbientColor", ambient);
    const GLfloat amb[] = {ambient.x, ambient.y, ambient.z, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);

    for (const auto& l : m_lights) {
        glPushMatrix();
        if (l->node) glMultAi(GlobalTransform(l->node));
        const GLfloat color[] = {l->color.r, l->color.g, l->color.b, 1.0f};
        const bool directional = l->type == aiLightSource_DIRECTIONAL;
        const GLfloat position[] = {0.0f, 0.0f, directional ? 1.0f : 0.0f, directional ? 0.0f : 1.0f};
        glLightfv(l->light, GL_POSITION, position);
        glLightfv(l->light, GL_DIFFUSE, color);
        glLightfv(l->light, GL_SPECULAR, color);
        if (l->type == aiLightSource_SPOT) {
            const GLfloat dir[] = {0.0f, 0.0f, -1.0f};
            glLightfv(l->light, GL_SPOT_DIRECTION, dir);
            glLightf(l->light, GL_SPOT_CUTOFF, std::clamp(l->coneDegrees / 2.0f, 0.0f, 90.0f));
        } else {
            glLightf(l->light, GL_SPOT_CUTOFF, 180.0f);
            glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
            glDisable(GL_LIGHTING);
            glDisable(GL_TEXTURE_2D);
            glColor3f(l->color.r, l->color.g, l->color.b);
            glutWireSphere(1.0, 10, 10);
            glPopAttrib();
        }
        glEnable(l->light);
        glPopMatrix();
    }
}

void ModelScene::drawNode(const aiNode* node, const aiMatrix4x4& parentGlobal, bool highlight)
{
    highlight = highlight || (m_dragging && node == m_picked);
    const aiMatrix4x4 global = parentGlobal * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i)
        drawMesh(node->mMeshes[i], global, highlight);
    for (const aiNode* cam : m_cameraNodes)
        if (cam == node) {
            glPushMatrix();
            glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
            glDisable(GL_LIGHTING);
            glDisable(GL_TEXTURE_2D);
            glMultAi(global);
            drawCameraShape(m_camera.roll);
            glPopAttrib();
            glPopMatrix();
        }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        drawNode(node->mChildren[i], global, highlight);
}

bool ModelScene::deformMesh(const aiMesh* mesh, std::vector<float>& positions) const
{
    // Linear skinning, normalised by each vertex's total weight; vertices without weight stay.
    const unsigned n = mesh->mNumVertices;
    positions.assign(size_t(n) * 4, 0.0f);
    std::vector<float> total(n, 0.0f);
    const aiNode* meshNode = nullptr;
    for (const auto& [node, g] : m_globals)
        for (unsigned i = 0; i < node->mNumMeshes && !meshNode; ++i)
            if (m_scene->mMeshes[node->mMeshes[i]] == mesh) meshNode = node;
    aiMatrix4x4 toMesh = meshNode ? m_globals.at(meshNode) : aiMatrix4x4();
    toMesh.Inverse();
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        const aiNode* link = FindNode(bone->mName.C_Str());
        if (!link) continue;
        const aiMatrix4x4 skin = toMesh * m_globals.at(link) * bone->mOffsetMatrix;
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& vw = bone->mWeights[w];
            if (vw.mVertexId >= n) continue;
            const aiVector3D p = skin * mesh->mVertices[vw.mVertexId];
            float* out = &positions[size_t(vw.mVertexId) * 4];
            out[0] += p.x * vw.mWeight, out[1] += p.y * vw.mWeight, out[2] += p.z * vw.mWeight;
            total[vw.mVertexId] += vw.mWeight;
        }
    }
    for (unsigned v = 0; v < n; ++v) {
        float* out = &positions[size_t(v) * 4];
        if (total[v] > 0.0f) {
            out[0] /= total[v], out[1] /= total[v], out[2] /= total[v];
        } else {
            out[0] = mesh->mVertices[v].x, out[1] = mesh->mVertices[v].y, out[2] = mesh->mVertices[v].z;
        }
        out[3] = 1.0f;
    }
    return true;
}

void ModelScene::applyMaterial(unsigned materialIndex)
{
    static const float black[] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const float grey[] = {0.8f, 0.8f, 0.8f, 1.0f};
    if (materialIndex >= m_materials.size()) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
        glDisable(GL_TEXTURE_2D);
        return;
    }
    const MaterialCache& m = *m_materials[materialIndex];
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emissive);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
    if (m.texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m.texture);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void ModelScene::applyPlainMaterial()
{
    static const float black[] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const float green[] = {0.0f, 1.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, green);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glDisable(GL_TEXTURE_2D);
}

void ModelScene::drawMesh(unsigned meshIndex, const aiMatrix4x4& global, bool highlight)
{
    if (meshIndex >= m_scene->mNumMeshes) return;
    const aiMesh* mesh = m_scene->mMeshes[meshIndex];
    if (!mesh->HasPositions()) return;
    glPushMatrix();
    glMultAi(global);
    MeshCache* cache = meshIndex < m_meshCaches.size() ? m_meshCaches[meshIndex].get() : nullptr;
    std::vector<float> deformed;
    const bool deforms = mesh->HasBones() && !m_globals.empty();
    if (deforms) deformMesh(mesh, deformed);

    if (cache) {
        glBindBuffer(GL_ARRAY_BUFFER, cache->positions);
        if (deforms)
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(deformed.size() * sizeof(float)), deformed.data(),
                         GL_STATIC_DRAW);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(4, GL_FLOAT, 0, nullptr);
        const bool shaded = m_shadingMode == 1;
        if (shaded && cache->hasNormals) {
            glBindBuffer(GL_ARRAY_BUFFER, cache->normals);
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, nullptr);
        }
        if (shaded && cache->hasUvs) {
            glBindBuffer(GL_ARRAY_BUFFER, cache->uvs);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        }
        if (shaded) {
            glEnable(GL_LIGHTING);
            if (highlight)
                applyPlainMaterial();
            else
                applyMaterial(mesh->mMaterialIndex);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache->indices);
        glDrawElements(GL_TRIANGLES, cache->indexCount, GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
    } else {
        // Not cached (no vertex buffers): grey line loops through the polygons.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            glBegin(GL_LINE_LOOP);
            for (unsigned k = 0; k < face.mNumIndices; ++k) {
                const unsigned v = face.mIndices[k];
                if (v >= mesh->mNumVertices) continue;
                if (deforms)
                    glVertex3fv(&deformed[size_t(v) * 4]);
                else
                    glVertex3f(mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z);
            }
            glEnd();
        }
        glPopAttrib();
    }
    glPopMatrix();
}
