// The shared library's exported surface, through the library itself: set-up failures come back
// as null (the process goes on), and calls without a renderer are harmless.
#include "view3d/fbxrender/fbxrender.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>

TEST(FbxRenderExports, ExportsThePlainFunctions)
{
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so the symbols
    // are looked up in the copy the tests are linked to.
    void* self = dlopen("libFbxRender.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(self, nullptr) << dlerror();
    for (const char* name :
         {"InitFbxPlay", "GetFileLoadStatus", "SetRotationDate", "PlaySetRotation1", "ManualSetRotation1",
          "TriggerModelFreshed", "GetViewPortDate", "DestroyFbxViewWindow"})
        EXPECT_NE(dlsym(self, name), nullptr) << name;
    // The mangled name of ModelScene::LoadFile(), standing for the C++ classes behind the plain
    // functions.
    EXPECT_EQ(dlsym(self, "_ZN10ModelScene8LoadFileEv"), nullptr) << "internals stay hidden";
    dlclose(self);
}

TEST(FbxRenderExports, InitFailsWithoutAMotorTable)
{
    EXPECT_EQ(InitFbxPlay("/nonexistent/orvel2.fbx", "/nonexistent/orvel2.xml", nullptr), nullptr);
    EXPECT_EQ(InitFbxPlay("/nonexistent/orvel2.fbx", nullptr, nullptr), nullptr);
    EXPECT_FALSE(GetFileLoadStatus());
}

TEST(FbxRenderExports, InitFailsWithoutAModelPath)
{
    QTemporaryDir dir;
    const std::string table = dir.filePath("t.xml").toStdString();
    // The table is readable, which leaves the null model path as the reason for the failure. The
    // temporary stream closes at the end of the statement, so the text is on disk before
    // InitFbxPlay reads it.
    std::ofstream(table) << "<M>\n<Motor>\n<ID>1</ID>\n<Name>a</Name>\n</Motor>\n</M>\n";
    EXPECT_EQ(InitFbxPlay(nullptr, table.c_str(), nullptr), nullptr);
}

TEST(FbxRenderExports, InitFailsWithoutADisplayInsteadOfEndingTheProcess)
{
    // Mended: no display (or no usable OpenGL) is a null result, not an exit of the host.
    QTemporaryDir dir;
    const std::string table = dir.filePath("t.xml").toStdString();
    std::ofstream(table) << "<M>\n<Motor>\n<ID>1</ID>\n<Name>a</Name>\n</Motor>\n</M>\n";
    const char* display = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = display ? display : "";
    // A display number that is expected to have no server behind it.
    setenv("DISPLAY", ":4321", 1);
    EXPECT_EQ(InitFbxPlay("/nonexistent/orvel2.fbx", table.c_str(), nullptr), nullptr);
    // Put back for later tests in the same process; a variable that was unset has to be removed,
    // as an empty one is not the same.
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

TEST(FbxRenderExports, CallsWithoutARendererDoNothing)
{
    PlaySetRotation1(1, 30.0f, "right hand1", 200);
    ManualSetRotation1(1, 30.0f, "right hand1", 200);
    // A null motor name must be tolerated too.
    PlaySetRotation1(1, 30.0f, nullptr, 200);
    TriggerModelFreshed(0);
    TriggerModelFreshed(1);
    TriggerModelFreshed(5);
    SetRotationDate(3, 90);
    // Started at -1 so that the zeros below prove the call wrote both sizes.
    int w = -1, h = -1;
    EXPECT_EQ(GetViewPortDate(&w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    DestroyFbxViewWindow();
    EXPECT_FALSE(GetFileLoadStatus());
}
