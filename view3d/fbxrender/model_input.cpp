// The scene's input: zoom keys and wheel, picking a part with the left button and turning its
// motor by dragging, orbiting with the right button.
#include "view3d/fbxrender/fbxrender.h"
#include "view3d/fbxrender/model_scene.h"
#include "view3d/fbxrender/renderer_internal.h"
#include "view3d/fbxrender/scene_input.h"

#include <assimp/scene.h>

#include <GL/glew.h>
#include <GL/glu.h>
#include <GL/freeglut.h>

#include <cmath>
#include <limits>

namespace
{

constexpr int kZoomStep = 10;

} // namespace

void ModelScene::OnKey(unsigned char key)
{
    switch (key) {
    case '+':
    case '=':
    case '-':
    case '_':
        if (!m_hasCamera) return;
        ZoomCamera(m_camera, key == '+' || key == '=' ? kZoomStep : -kZoomStep);
        m_status = MUST_BE_REFRESHED;
        break;
    case ' ':
        m_paused = !m_paused;
        break;
    default:
        break;
    }
}

void ModelScene::OnWheel(int, int direction, int, int)
{
    if (!m_hasCamera) return;
    ZoomCamera(m_camera, kZoomStep * direction);
    m_status = MUST_BE_REFRESHED;
}

void ModelScene::OnMouseButton(int button, int state, int x, int y)
{
    if (m_hasCamera) m_savedCamera = m_camera;
    // A drag is measured from the last button event: what it turned so far becomes its base, so
    // that a second button pressed or released meanwhile does not throw the part back.
    if (m_dragging) CommitTargets();
    m_lastX = x;
    m_lastY = y;
    if (button == GLUT_LEFT_BUTTON) {
        if (state == GLUT_DOWN) {
            m_dragging = false;
            if (!pick(x, y)) return;
            std::vector<std::string> names;
            for (const aiNode* n : m_candidates)
                names.emplace_back(n->mName.C_Str());
            const size_t chosen = fbxrender::ChoosePick(names);
            m_picked = m_candidates[chosen];
            glutSetCursor(GLUT_CURSOR_CROSSHAIR);
            m_dragging = true;
            glutSetCursor(fbxrender::IsSidewaysPart(names[chosen]) ? GLUT_CURSOR_LEFT_RIGHT
                                                                   : GLUT_CURSOR_UP_DOWN);
            CommitTargets();
            // A part without a motor starts no report: it would keep commanding a servo that the
            // user is not touching.
            bool hasMotor = false;
            for (const PickMotor& p : pickingCopy())
                if (p.name == names[chosen]) {
                    SetRotationDate(p.id, int(p.current) - int(p.offset));
                    hasMotor = true;
                    break;
                }
            m_status = MUST_BE_REFRESHED;
            if (hasMotor) fbxrender::SetDragReport(true);
        } else {
            m_dragging = false;
            m_status = MUST_BE_REFRESHED;
            fbxrender::SetDragReport(false);
        }
    } else if (button == GLUT_RIGHT_BUTTON) {
        m_cameraMode = state == GLUT_DOWN ? CAMERA_ORBIT : CAMERA_NONE;
    }
}

void ModelScene::OnMouseMotion(int x, int y)
{
    const int dx = x - m_lastX;
    const int dy = m_lastY - y;
    if (m_cameraMode == CAMERA_ORBIT && m_hasCamera) {
        OrbitCamera(m_savedCamera, dx, dy, &m_camera);
        m_status = MUST_BE_REFRESHED;
    }
    if (m_dragging) {
        dragTo(dx, dy);
        m_status = MUST_BE_REFRESHED;
    }
}

void ModelScene::dragTo(int dx, int dy)
{
    if (!m_picked) return;
    // Worked out on a copy: the renderer's turn sets the copy's target under its lock.
    for (const fbxrender::DragTurn& t :
         fbxrender::DragRotation(m_picked->mName.C_Str(), dx, dy, pickingCopy())) {
        ManualSetRotation1(t.axisCode, float(t.modelAngle), t.name.c_str(), 200);
        SetRotationDate(t.motorId, t.servoAngle);
    }
}

bool ModelScene::pick(int x, int y)
{
    m_picked = nullptr;
    m_candidates.clear();
    if (!m_scene) return false;
    // The back buffer is undefined after a swap: draw the frame again (it is not shown) and read
    // the depth under the cursor from it, with the camera's matrices it leaves behind.
    OnDisplay();
    GLint viewport[4] = {0, 0, 0, 0};
    GLdouble modelView[16], projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const int row = fbxrender::PickRow(viewport[3], y);
    if (x < 0 || x >= viewport[2] || row < 0 || row >= viewport[3]) return false;
    GLfloat depth = 1.0f;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    if (std::fabs(depth - 1.0f) < 0.000001f) return false; // nothing drawn there
    GLdouble px = 0, py = 0, pz = 0;
    if (gluUnProject(x, row, depth, modelView, projection, viewport, &px, &py, &pz) != GL_TRUE) return false;
    m_pickPoint = aiVector3D(float(px), float(py), float(pz));
    for (unsigned i = 0; i < m_scene->mRootNode->mNumChildren; ++i)
        collectCandidates(m_scene->mRootNode->mChildren[i]);
    return !m_candidates.empty();
}

void ModelScene::collectCandidates(const aiNode* node)
{
    const fbxrender::PickLevel level =
        node->mNumMeshes ? fbxrender::MeshPickLevel(node->mName.C_Str()) : fbxrender::PickLevel::None;
    if (level != fbxrender::PickLevel::None) {
        // The box of the node's vertices where the node stands now.
        const aiMatrix4x4 global = GlobalTransform(node);
        constexpr float inf = std::numeric_limits<float>::infinity();
        aiVector3D lo(inf, inf, inf), hi(-inf, -inf, -inf);
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            if (node->mMeshes[i] >= m_scene->mNumMeshes) continue;
            const aiMesh* mesh = m_scene->mMeshes[node->mMeshes[i]];
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const aiVector3D p = global * mesh->mVertices[v];
                for (unsigned k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], p[k]);
                    hi[k] = std::max(hi[k], p[k]);
                }
            }
        }
        const aiNode* part = node->mParent;
        if (level == fbxrender::PickLevel::Grandparent) part = part ? part->mParent : nullptr;
        if (part && lo.x <= hi.x && fbxrender::InsideGrownBox(m_pickPoint, lo, hi))
            m_candidates.push_back(part);
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        collectCandidates(node->mChildren[i]);
}
