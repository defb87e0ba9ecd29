# The library window against the web double on 8080/8081 of a loopback address of the test's own:
# its tabs, stacks, relays and close (offscreen), and a user's way through it run with exec(), with
# pictures of every tab and pushed view in both languages (xcb, under Xvfb).
if(QOR_FUZZ)
    return()
endif()

find_package(jsoncpp CONFIG REQUIRED)
set(QOR_WINDOW_TESTS ${CMAKE_CURRENT_LIST_DIR})
set(QOR_WINDOW_TEST_INCLUDES ${PROJECT_SOURCE_DIR}/actionlib/home/tests ${PROJECT_SOURCE_DIR}/actionlib/detail/tests
    ${PROJECT_SOURCE_DIR}/actionlib/download/tests)
qor_add_gtest(actionlib_window_tests
    SOURCES ${QOR_WINDOW_TESTS}/window_test.cpp ${QOR_WINDOW_TESTS}/window_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_xmppcore qor_ui_testkit qor_websim_testkit JsonCpp::JsonCpp Qt6::Test
    ENVIRONMENT "no_proxy=*;NO_PROXY=*"
    TIMEOUT 300)
target_include_directories(actionlib_window_tests PRIVATE ${QOR_WINDOW_TEST_INCLUDES})
target_precompile_headers(actionlib_window_tests PRIVATE <QWidget> <QString> <gtest/gtest.h>)
add_dependencies(actionlib_window_tests library_images program_data)

qor_add_gtest(actionlib_window_screenshot_tests
    SOURCES ${QOR_WINDOW_TESTS}/window_screenshot_test.cpp ${QOR_WINDOW_TESTS}/window_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_xmppcore qor_ui_testkit qor_websim_testkit JsonCpp::JsonCpp Qt6::Test
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;no_proxy=*;NO_PROXY=*"
    TIMEOUT 300)
target_include_directories(actionlib_window_screenshot_tests PRIVATE ${QOR_WINDOW_TEST_INCLUDES})
target_compile_definitions(actionlib_window_screenshot_tests PRIVATE
    QOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots/actionlib")
add_dependencies(actionlib_window_screenshot_tests library_images program_data)

# The exported class against the shared library itself, as the main program links it.
qor_add_gtest(actionlib_window_export_tests
    SOURCES ${QOR_WINDOW_TESTS}/export_test.cpp
    LIBS QORActionLib QORPlatform Qt6::Widgets)
