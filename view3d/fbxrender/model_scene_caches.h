// OpenGL caches of the scene, shared by loading and drawing (private to the scene).
#pragma once

#include "view3d/fbxrender/model_scene.h"

#include <assimp/light.h>
#include <assimp/types.h>

#include <GL/glew.h>

#include <vector>

struct ModelScene::MeshCache {
    GLuint positions = 0, normals = 0, uvs = 0, indices = 0;
    GLsizei indexCount = 0;
    bool hasNormals = false;
    bool hasUvs = false;
    ~MeshCache()
    {
        GLuint buffers[] = {positions, normals, uvs, indices};
        glDeleteBuffers(4, buffers);
    }
};

struct ModelScene::MaterialCache {
    float emissive[4], ambient[4], diffuse[4], specular[4];
    float shininess = 0.0f;
    GLuint texture = 0; // not owned (the texture cache owns it)
};

struct ModelScene::LightCache {
    GLenum light = GL_LIGHT1;
    aiLightSourceType type = aiLightSource_DIRECTIONAL;
    aiColor3D color{1.0f, 1.0f, 1.0f};
    float coneDegrees = 45.0f;
    const aiNode* node = nullptr;
};
