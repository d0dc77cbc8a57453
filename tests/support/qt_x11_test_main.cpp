// Test entry for the windows on a real X server with a window manager: the
// display comes from DISPLAY, or from the file the test harness's X server
// writes (TARNWICK_X_DISPLAY_FILE). Listing the tests needs no display.

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    if (const char* file = std::getenv("TARNWICK_X_DISPLAY_FILE")) {
        std::ifstream in(file);
        std::string display;
        if (in >> display) setenv("DISPLAY", display.c_str(), 1);
    }
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
        std::cerr << "These tests need an X server: run them through ctest (which starts one) or set DISPLAY.\n";
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
