// The robot model that the studio ships: a 20-servo humanoid (head, torso, two arms of four
// servos, two legs of five) whose motor nodes carry the motor table's names, built as an Assimp
// scene, with its motor table and its TGA textures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct aiScene;

namespace modelgen
{

struct Motor {
    int id;
    const char* name;
    int initAngle; // servo angle
    int offset;    // model angle = servo angle + offset
    const char* axis;
};

// The motor table in ascending id order.
const std::vector<Motor>& motors();

// The motor table file (the format the renderer and the control panel read).
std::string motorTableXml();

// The model; every texture it uses is one of textureFiles().
aiScene* buildScene();

struct TextureFile {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<TextureFile> textureFiles();

} // namespace modelgen
