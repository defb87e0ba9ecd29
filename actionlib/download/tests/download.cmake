# The download and upload tabs: the installed-app list against files made by the robot link's own
# writer, the downloaded actions against a list file of the test's own, the containers' relays and
# sub-tabs, the upload pages with scripted file dialogs (offscreen), and pictures of every sub-tab
# (xcb, under Xvfb).
if(QOR_FUZZ)
    return()
endif()

find_package(jsoncpp CONFIG REQUIRED)
set(QOR_DOWNLOAD_TESTS ${CMAKE_CURRENT_LIST_DIR})
qor_add_gtest(actionlib_download_tests
    SOURCES ${QOR_DOWNLOAD_TESTS}/download_test.cpp ${QOR_DOWNLOAD_TESTS}/download_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_xmppcore qor_ui_testkit qor_websim_testkit JsonCpp::JsonCpp Qt6::Test
    ENVIRONMENT "no_proxy=*;NO_PROXY=*"
    TIMEOUT 300)
target_include_directories(actionlib_download_tests PRIVATE ${PROJECT_SOURCE_DIR}/actionlib/home/tests
                           ${PROJECT_SOURCE_DIR}/actionlib/detail/tests ${PROJECT_SOURCE_DIR}/actionlib/widgets/tests)
target_precompile_headers(actionlib_download_tests PRIVATE <QWidget> <QString> <gtest/gtest.h>)
add_dependencies(actionlib_download_tests library_images program_data)

qor_add_gtest(actionlib_download_screenshot_tests
    SOURCES ${QOR_DOWNLOAD_TESTS}/download_screenshot_test.cpp ${QOR_DOWNLOAD_TESTS}/download_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_xmppcore qor_ui_testkit qor_websim_testkit JsonCpp::JsonCpp Qt6::Test
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;no_proxy=*;NO_PROXY=*"
    TIMEOUT 300)
target_include_directories(actionlib_download_screenshot_tests PRIVATE ${PROJECT_SOURCE_DIR}/actionlib/home/tests
                           ${PROJECT_SOURCE_DIR}/actionlib/detail/tests)
target_compile_definitions(actionlib_download_screenshot_tests PRIVATE
    QOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots/actionlib")
add_dependencies(actionlib_download_screenshot_tests library_images program_data)
