# The library web API: bodies, reply reading (TZ=UTC for the publish times) and every request
# against the web double on 8080/8081 of a loopback address of the test's own; no proxy from
# the environment. The reply readers get a fuzz target seeded with the reply fixtures.

qor_add_fuzzer(library_reply_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_reply_fuzz.cpp ${CMAKE_CURRENT_SOURCE_DIR}/library_reply.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/act_item_data.cpp
    LIBS qor_web JsonCpp::JsonCpp
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/replies)

if(QOR_FUZZ)
    return()
endif()

qor_add_gtest(actionlib_web_api_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_request_test.cpp ${CMAKE_CURRENT_LIST_DIR}/library_reply_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/library_service_test.cpp ${CMAKE_CURRENT_LIST_DIR}/library_test_support.h
    LIBS qor_actionlib_core qor_widgets qor_ui_testkit qor_websim_testkit JsonCpp::JsonCpp
    ENVIRONMENT "TZ=UTC;no_proxy=*;NO_PROXY=*")
target_compile_definitions(actionlib_web_api_tests PRIVATE QOR_LIBRARY_REPLIES="${CMAKE_CURRENT_LIST_DIR}/replies")

# The item record as another deliverable sees it: its constructor is QORActionLib's.
qor_add_gtest(actionlib_item_export_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/item_export_test.cpp
    LIBS QORActionLib qor_common)
