# The registered names, the module resources and the picture set, with the library's sources
# compiled in; and the exported numbers against the shared library itself and a second library.
if(QOR_FUZZ)
    return()
endif()

qor_add_gtest(actionlib_resources_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/registered_names_test.cpp ${CMAKE_CURRENT_LIST_DIR}/module_resources_test.cpp
    LIBS qor_actionlib_core qor_widgets Qt6::Gui)
add_dependencies(actionlib_resources_tests library_images)

# A second library that registers names of its own, as another deliverable would.
add_library(actionlib_name_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/name_probe.cpp)
target_link_libraries(actionlib_name_probe PRIVATE QORPlatform)
set_target_properties(actionlib_name_probe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QOR_TEST_DIR})

qor_add_gtest(actionlib_export_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/exports_test.cpp
    LIBS QORActionLib actionlib_name_probe QORPlatform)
