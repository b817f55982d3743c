// A test fixture that runs the show on an X server of its own: a fresh show folder, and the
// show process stopped when the test ends.
#pragma once

#include "tests/e2e/showharness.h"
#include "tests/platform/privatedisplay.h"

#include <gtest/gtest.h>

class PrivateShowTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!display.ready())
            GTEST_SKIP() << "needs Xvfb";
    }
    void TearDown() override { stopShow(process); }

    PrivateDisplay display;
    ShowFolder folder;
    ShowProcess process;
};
