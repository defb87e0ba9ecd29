# The buttons, label, panel and borderless dialog: their rules, driven as a user drives them
# (offscreen), and a picture of them for a person to look at (xcb, under Xvfb).
if(QOR_FUZZ)
    return()
endif()

set(QOR_WIDGET_SET_TESTS ${CMAKE_CURRENT_LIST_DIR})
qor_add_gtest(widgets_set_tests
    SOURCES ${QOR_WIDGET_SET_TESTS}/button_test.cpp ${QOR_WIDGET_SET_TESTS}/panel_label_test.cpp
            ${QOR_WIDGET_SET_TESTS}/color_dialog_test.cpp ${QOR_WIDGET_SET_TESTS}/widget_set_fixture.h
    LIBS qor_widgets qor_test_doubles Qt6::Test)
add_dependencies(widgets_set_tests library_images QORActionLib QORLogin)

qor_add_gtest(widgets_set_screenshot_tests
    SOURCES ${QOR_WIDGET_SET_TESTS}/widget_set_screenshot_test.cpp ${QOR_WIDGET_SET_TESTS}/widget_set_fixture.h
    LIBS qor_widgets qor_test_doubles Qt6::Test
    ENVIRONMENT "QT_QPA_PLATFORM=xcb")
target_compile_definitions(widgets_set_screenshot_tests PRIVATE
    QOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots/actionlib")
add_dependencies(widgets_set_screenshot_tests library_images)

# The dialog builds on QORActionLib's own template, as the library's copy does.
qor_add_resources(widgets_set_tests DIR ${PROJECT_SOURCE_DIR}/actionlib/lib/resources)
qor_add_resources(widgets_set_screenshot_tests DIR ${PROJECT_SOURCE_DIR}/actionlib/lib/resources)
