// A test fixture with the GL window open and a fresh Scene, loading files with their log captured.
#pragma once

#include "engine/engine.h"
#include "tests/engine/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class SceneLoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        scene = std::make_unique<Scene>();
    }
    // Loads path into the Scene, expecting the given result; returns what the load logged.
    std::string load(const std::string& path, bool expected = true)
    {
        startCapture();
        bool result = scene->loadFile(path.c_str());
        std::string log = stopCapture();
        EXPECT_EQ(result, expected) << log;
        return log;
    }
    std::unique_ptr<Scene> scene;
};
