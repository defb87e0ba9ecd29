#include "view3d/fbxrender/scene_camera.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kPi = 3.14159265358979323846;
double rad(double deg)
{
    return deg * kPi / 180.0;
}
double deg(double r)
{
    return r * 180.0 / kPi;
}

bool metaNumber(const aiMetadata* meta, const char* key, double* out)
{
    if (!meta) return false;
    for (unsigned i = 0; i < meta->mNumProperties; ++i) {
        if (std::string(meta->mKeys[i].C_Str()) != key) continue;
        const aiMetadataEntry& e = meta->mValues[i];
        if (!e.mData) return false;
        switch (e.mType) {
        case AI_INT32:
            *out = *static_cast<const int32_t*>(e.mData);
            return true;
        case AI_UINT64:
            *out = double(*static_cast<const uint64_t*>(e.mData));
            return true;
        case AI_FLOAT:
            *out = *static_cast<const float*>(e.mData);
            return true;
        case AI_DOUBLE:
            *out = *static_cast<const double*>(e.mData);
            return true;
        case AI_BOOL:
            *out = *static_cast<const bool*>(e.mData) ? 1 : 0;
            return true;
        default:
            return false;
        }
    }
    return false;
}

} // namespace

SceneCamera ProducerPerspective()
{
    SceneCamera c;
    c.name = "Producer Perspective";
    // Frames a model of about 40 cm standing on the origin (the robot).
    c.position = aiVector3D(0.0f, 28.0f, 88.0f);
    c.interest = aiVector3D(0.0f, 8.0f, 0.0f);
    c.fovY = 40.0;
    c.fovX = 40.0;
    return c;
}

ZoomLimits& zoomLimits()
{
    static ZoomLimits limits;
    return limits;
}

int TakeZoomStep(int step)
{
    ZoomLimits& z = zoomLimits();
    const int taken = step > 0 ? 1 : (step < 0 ? -1 : 0);
    if (!z.saturated) {
        z.steps += taken;
        if (z.steps == 33 || z.steps == -31) z.saturated = true;
        return taken;
    }
    if (taken > 0 && z.bounded < 15) {
        ++z.bounded;
        return taken;
    }
    if (taken < 0 && z.bounded > -15) {
        --z.bounded;
        return taken;
    }
    return 0;
}

void ZoomCamera(SceneCamera& camera, int step)
{
    if (camera.orthographic) {
        zoomLimits().orthoFactor *= step > 0 ? 0.8 : 1.25;
        return;
    }
    const int taken = TakeZoomStep(step);
    if (taken == 0) return;
    // The visible extent is the tangent of half the field of view: scaling it scales the picture.
    const double scale = taken > 0 ? 1.0 / kZoomStepFactor : kZoomStepFactor;
    auto zoomed = [scale](double fov) {
        const double half = std::atan(std::tan(rad(fov) / 2.0) * scale);
        return std::clamp(deg(2.0 * half), 0.25, 179.0);
    };
    camera.fovX = zoomed(camera.fovX);
    camera.fovY = zoomed(camera.fovY);
}

void PanCamera(SceneCamera& camera, double horizontal, double vertical)
{
    // With an unrolled camera the view-plane directions are flipped.
    if (std::fmod(std::fabs(camera.roll), 360.0) == 0.0) {
        horizontal = -horizontal;
        vertical = -vertical;
    }
    aiVector3D dir = camera.interest - camera.position;
    if (dir.SquareLength() == 0.0f) return;
    dir.Normalize();
    aiVector3D worldUp(0.0f, 1.0f, 0.0f);
    aiVector3D right = dir ^ worldUp;
    if (right.SquareLength() < 1e-12f) right = aiVector3D(1.0f, 0.0f, 0.0f);
    right.Normalize();
    aiVector3D up = right ^ dir;
    up.Normalize();
    // The shift in view-plane coordinates, turned by the camera's heading and pitch.
    aiVector3D delta = right * float(horizontal) + up * float(vertical);
    camera.position += delta;
    camera.interest += delta;
}

bool OrbitCamera(const SceneCamera& saved, int dx, int dy, SceneCamera* camera)
{
    if (saved.locked || saved.orthographic || (dx == 0 && dy == 0)) return false;
    const aiVector3D v = saved.position - saved.interest;
    if (v.SquareLength() == 0.0f) return false;
    aiVector3D dir = -v;
    dir.Normalize();
    // The camera's up direction, turned by its roll about the viewing direction.
    aiVector3D up = saved.up;
    if (std::fmod(saved.roll, 360.0) != 0.0) {
        aiMatrix4x4 r;
        aiMatrix4x4::Rotation(float(rad(saved.roll)), dir, r);
        up = r * up;
    }
    aiVector3D right = dir ^ up;
    if (right.SquareLength() < 1e-12f) return false; // looking along the up direction
    right.Normalize();
    up.Normalize();
    // Sideways about the camera's up direction, up and down about the view's horizontal.
    aiMatrix4x4 yaw, pitch;
    aiMatrix4x4::Rotation(float(rad(-dx)), up, yaw);
    aiMatrix4x4::Rotation(float(rad(dy)), right, pitch);
    const aiVector3D turned = yaw * (pitch * v);
    // Over a pole the horizontal part of the offset points the other way.
    auto horizontal = [&](const aiVector3D& a) { return a - up * (a * up); };
    const bool overThePole = horizontal(yaw * v) * horizontal(turned) < 0.0f;
    camera->position = saved.interest + turned;
    camera->interest = saved.interest;
    camera->roll = overThePole ? 180.0 - saved.roll : saved.roll;
    return true;
}

aiMatrix4x4 AxisAndUnitConversion(const aiMetadata* meta)
{
    double up = 1, upSign = 1, front = 2, frontSign = 1, coord = 0, coordSign = 1, unit = 1;
    metaNumber(meta, "UpAxis", &up);
    metaNumber(meta, "UpAxisSign", &upSign);
    metaNumber(meta, "FrontAxis", &front);
    metaNumber(meta, "FrontAxisSign", &frontSign);
    metaNumber(meta, "CoordAxis", &coord);
    metaNumber(meta, "CoordAxisSign", &coordSign);
    metaNumber(meta, "UnitScaleFactor", &unit);
    const int u = int(up), f = int(front), c = int(coord);
    aiMatrix4x4 m;
    if (u >= 0 && u <= 2 && f >= 0 && f <= 2 && c >= 0 && c <= 2 && u != f && u != c && f != c) {
        // Row k of the matrix picks the file axis that becomes OpenGL axis k.
        for (int col = 0; col < 3; ++col)
            m[0][col] = m[1][col] = m[2][col] = 0.0f;
        m[0][c] = coordSign < 0 ? -1.0f : 1.0f;
        m[1][u] = upSign < 0 ? -1.0f : 1.0f;
        m[2][f] = frontSign < 0 ? -1.0f : 1.0f;
    }
    if (unit > 0.0 && std::isfinite(unit) && unit != 1.0) {
        aiMatrix4x4 s;
        aiMatrix4x4::Scaling(aiVector3D(float(unit)), s);
        m = s * m;
    }
    return m;
}

aiVector3D EulerXyzDegrees(const aiMatrix4x4& m)
{
    // Columns carry the scale; take it out first.
    aiVector3D cx(m.a1, m.b1, m.c1), cy(m.a2, m.b2, m.c2), cz(m.a3, m.b3, m.c3);
    float sx = cx.Length(), sy = cy.Length(), sz = cz.Length();
    if (sx == 0 || sy == 0 || sz == 0) return {};
    cx /= sx, cy /= sy, cz /= sz;
    // R = Rz * Ry * Rx: r20 = -sin y, r21 = cos y sin x, r22 = cos y cos x, r10 = sin z cos y,
    // r00 = cos z cos y.
    double r20 = std::clamp(double(cx.z), -1.0, 1.0);
    double y = std::asin(-r20);
    double x, z;
    if (std::fabs(r20) < 0.999999) {
        x = std::atan2(cy.z, cz.z);
        z = std::atan2(cx.y, cx.x);
    } else {
        x = std::atan2(-cz.y, cy.y);
        z = 0.0;
    }
    return aiVector3D(float(deg(x)), float(deg(y)), float(deg(z)));
}

aiMatrix4x4 ComposeTrs(const aiVector3D& t, const aiVector3D& e, const aiVector3D& s)
{
    aiMatrix4x4 rx, ry, rz, sc, tr;
    aiMatrix4x4::RotationX(float(rad(e.x)), rx);
    aiMatrix4x4::RotationY(float(rad(e.y)), ry);
    aiMatrix4x4::RotationZ(float(rad(e.z)), rz);
    aiMatrix4x4::Scaling(s, sc);
    aiMatrix4x4::Translation(t, tr);
    return tr * rz * ry * rx * sc;
}
