# The detail view and the paged list: their small rules as tables, the page bar driven as a user
# drives it, the detail view and the list against the web double on 8080/8081 of a loopback
# address of the test's own (offscreen, with a recording video surface in place of the player),
# and pictures of both filled from the double (xcb, under Xvfb).
if(QOR_FUZZ)
    return()
endif()

find_package(jsoncpp CONFIG REQUIRED)
set(QOR_DETAIL_TESTS ${CMAKE_CURRENT_LIST_DIR})
qor_add_gtest(actionlib_detail_tests
    SOURCES ${QOR_DETAIL_TESTS}/detail_rules_test.cpp ${QOR_DETAIL_TESTS}/detail_view_test.cpp
            ${QOR_DETAIL_TESTS}/more_list_test.cpp ${QOR_DETAIL_TESTS}/detail_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_ui_testkit qor_websim_testkit JsonCpp::JsonCpp Qt6::Test
    ENVIRONMENT "no_proxy=*;NO_PROXY=*"
    TIMEOUT 300)
target_include_directories(actionlib_detail_tests PRIVATE ${PROJECT_SOURCE_DIR}/actionlib/home/tests
                           ${PROJECT_SOURCE_DIR}/actionlib/widgets/tests)
target_precompile_headers(actionlib_detail_tests PRIVATE <QWidget> <QString> <gtest/gtest.h>)
add_dependencies(actionlib_detail_tests library_images program_data)

qor_add_gtest(actionlib_detail_screenshot_tests
    SOURCES ${QOR_DETAIL_TESTS}/detail_screenshot_test.cpp ${QOR_DETAIL_TESTS}/detail_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_ui_testkit qor_websim_testkit JsonCpp::JsonCpp Qt6::Test
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;no_proxy=*;NO_PROXY=*"
    TIMEOUT 300)
target_include_directories(actionlib_detail_screenshot_tests PRIVATE ${PROJECT_SOURCE_DIR}/actionlib/home/tests)
target_compile_definitions(actionlib_detail_screenshot_tests PRIVATE
    QOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots/actionlib")
add_dependencies(actionlib_detail_screenshot_tests library_images program_data)
