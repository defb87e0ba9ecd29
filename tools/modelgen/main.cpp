// Writes the robot model into a folder: orvel2.fbx (ASCII FBX), its TGA textures and the motor
// table orvel2.xml. Usage: modelgen <output folder>
#include "robot_model.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace fs = std::filesystem;

// Two things the exporter writes that its own importer reads otherwise: a light's intensity
// (written as 1000, read as 10 x the colour; 100 is the colour itself) and a material's emissive
// colour (written only as "Emissive", read only from "EmissiveColor").
static std::string fixUpAsciiFbx(std::string text)
{
    text = std::regex_replace(text, std::regex(R"(P: "Intensity", "Number", "", "A", 1000\b)"),
                              R"(P: "Intensity", "Number", "", "A", 100)");
    text = std::regex_replace(text, std::regex(R"((\t*)P: "Emissive", "Vector3D", "Vector", "", ([^\n]*))"),
                              "$1P: \"EmissiveColor\", \"Color\", \"\", \"A\", $2\n$0");
    return text;
}

static bool writeFile(const fs::path& path, const void* data, size_t size)
{
    // Written beside and renamed, so a build never leaves a half-written file behind.
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), std::streamsize(size));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const fs::path dir(argv[1]);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& t : modelgen::textureFiles())
        if (!writeFile(dir / t.name, t.bytes.data(), t.bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", (dir / t.name).c_str());
            return 1;
        }
    const std::string xml = modelgen::motorTableXml();
    if (!writeFile(dir / "orvel2.xml", xml.data(), xml.size())) {
        std::fprintf(stderr, "cannot write the motor table\n");
        return 1;
    }
    std::unique_ptr<aiScene> scene(modelgen::buildScene());
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), "fbxa");
    if (!blob) {
        std::fprintf(stderr, "cannot export the model: %s\n", exporter.GetErrorString());
        return 1;
    }
    const std::string fbx = fixUpAsciiFbx(std::string(static_cast<const char*>(blob->data), blob->size));
    if (!writeFile(dir / "orvel2.fbx", fbx.data(), fbx.size())) {
        std::fprintf(stderr, "cannot write the model\n");
        return 1;
    }
    return 0;
}
