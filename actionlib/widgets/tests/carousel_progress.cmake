# The carousel and banner, the busy indicator, the progress window and the scrolling mix-in:
# their arithmetic as tables, driven as a user drives them on the steppable clock (offscreen),
# and pictures of the banner and the progress window for a person to look at (xcb, under Xvfb).
if(QOR_FUZZ)
    return()
endif()

set(QOR_CAROUSEL_TESTS ${CMAKE_CURRENT_LIST_DIR})
qor_add_gtest(widgets_carousel_tests
    SOURCES ${QOR_CAROUSEL_TESTS}/scroll_helper_test.cpp ${QOR_CAROUSEL_TESTS}/carousel_test.cpp
            ${QOR_CAROUSEL_TESTS}/busy_progress_test.cpp ${QOR_CAROUSEL_TESTS}/carousel_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_ui_testkit Qt6::Test)
add_dependencies(widgets_carousel_tests library_images program_data)

qor_add_gtest(widgets_carousel_screenshot_tests
    SOURCES ${QOR_CAROUSEL_TESTS}/carousel_screenshot_test.cpp ${QOR_CAROUSEL_TESTS}/carousel_fixture.h
    LIBS qor_actionlib_core qor_widgets qor_ui_testkit Qt6::Test
    ENVIRONMENT "QT_QPA_PLATFORM=xcb")
target_compile_definitions(widgets_carousel_screenshot_tests PRIVATE
    QOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots/actionlib")
add_dependencies(widgets_carousel_screenshot_tests library_images program_data)

# The progress window builds on QORActionLib's own template.
qor_add_resources(widgets_carousel_tests DIR ${PROJECT_SOURCE_DIR}/actionlib/lib/resources)
qor_add_resources(widgets_carousel_screenshot_tests DIR ${PROJECT_SOURCE_DIR}/actionlib/lib/resources)
