# The image control and its picture fetch, against the web double on loopback (offscreen), and a
# picture of image controls for a person to look at (xcb, under Xvfb); the decoded-picture cache.
if(QOR_FUZZ)
    return()
endif()

set(QOR_WIDGET_TESTS ${CMAKE_CURRENT_LIST_DIR})
qor_add_gtest(widgets_image_tests
    SOURCES ${QOR_WIDGET_TESTS}/image_control_test.cpp ${QOR_WIDGET_TESTS}/image_control_fixture.h
            ${QOR_WIDGET_TESTS}/image_cache_test.cpp
    LIBS qor_widgets qor_websim_testkit Qt6::Test
    ENVIRONMENT "no_proxy=*;NO_PROXY=*"
    TIMEOUT 180)
add_dependencies(widgets_image_tests library_images program_data)

qor_add_gtest(widgets_screenshot_tests
    SOURCES ${QOR_WIDGET_TESTS}/image_control_screenshot_test.cpp ${QOR_WIDGET_TESTS}/image_control_fixture.h
    LIBS qor_widgets qor_websim_testkit Qt6::Test
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;no_proxy=*;NO_PROXY=*")
target_compile_definitions(widgets_screenshot_tests PRIVATE
    QOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots/actionlib")
add_dependencies(widgets_screenshot_tests library_images program_data)

# A picture resource of each test program's own module, as a library keeps them ("png/<id>.png").
qor_add_resources(widgets_image_tests DIR ${QOR_WIDGET_TESTS}/resources)
qor_add_resources(widgets_screenshot_tests DIR ${QOR_WIDGET_TESTS}/resources)
