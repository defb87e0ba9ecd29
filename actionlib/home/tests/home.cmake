# The tiles, group boxes, home panels and filter bars: the picture rule as a table, the tiles and
# bars driven as a user drives them, the panels against the web double on 8080/8081 of a loopback
# address of the test's own (offscreen, on the steppable clock), and a picture of the action home
# panel filled from the double for a person to look at (xcb, under Xvfb).
if(QOR_FUZZ)
    return()
endif()

find_package(jsoncpp CONFIG REQUIRED)
set(QOR_HOME_TESTS ${CMAKE_CURRENT_LIST_DIR})
qor_add_gtest(actionlib_home_tests
    SOURCES ${QOR_HOME_TESTS}/tile_picture_test.cpp ${QOR_HOME_TESTS}/tile_test.cpp
            ${QOR_HOME_TESTS}/home_panel_test.cpp ${QOR_HOME_TESTS}/home_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_ui_testkit qor_websim_testkit JsonCpp::JsonCpp Qt6::Test
    ENVIRONMENT "no_proxy=*;NO_PROXY=*"
    TIMEOUT 300)
target_precompile_headers(actionlib_home_tests PRIVATE <QWidget> <QString> <gtest/gtest.h>)
add_dependencies(actionlib_home_tests library_images program_data)

qor_add_gtest(actionlib_home_screenshot_tests
    SOURCES ${QOR_HOME_TESTS}/home_screenshot_test.cpp ${QOR_HOME_TESTS}/home_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_ui_testkit qor_websim_testkit JsonCpp::JsonCpp Qt6::Test
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;no_proxy=*;NO_PROXY=*"
    TIMEOUT 300)
target_compile_definitions(actionlib_home_screenshot_tests PRIVATE
    QOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots/actionlib")
add_dependencies(actionlib_home_screenshot_tests library_images program_data)
