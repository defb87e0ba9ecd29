# Tests of the TCP robot session. The session's sources are compiled once more into a static
# copy for the tests, so that they reach its test-only timing seam while the shipped library
# exports nothing beyond its factory; one test runs against the shipped library itself.
if(QOR_FUZZ)
    return()
endif()

set(QOR_SESSION_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
add_library(qor_socket_session_testcopy STATIC
    ${QOR_SESSION_DIR}/connect_token.cpp
    ${QOR_SESSION_DIR}/socket_session.cpp
    ${QOR_SESSION_DIR}/socket_session_send.cpp
    ${QOR_SESSION_DIR}/socket_session_thread.cpp)
target_link_libraries(qor_socket_session_testcopy
    PUBLIC qor_common QORPlatform qor_robotproto qor_threadkit OpenSSL::Crypto Qt6::Core)

qor_header_check(qor_socket_session_header_check
    robotlink/socket/socket_session.h robotlink/socket/connect_token.h robotlink/socket/tests/session_fixture.h
    robotlink/socket/tests/session_test_support.h)
target_link_libraries(qor_socket_session_header_check PRIVATE qor_socket_session_testcopy robotsim_driver GTest::gtest)

set(QOR_SESSION_TEST_KEY "${PROJECT_SOURCE_DIR}/tools/robotsim/test_robot_private_key.pem")

qor_add_gtest(socket_session_token_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/session_token_test.cpp
    LIBS qor_socket_session_testcopy OpenSSL::Crypto)
target_compile_definitions(socket_session_token_tests PRIVATE QOR_TEST_ROBOT_PRIVATE_KEY="${QOR_SESSION_TEST_KEY}")

# Against the robot double, each test on a loopback address of its own (127.0.0.100-169).
qor_add_gtest(socket_session_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/session_test_support.h
        ${CMAKE_CURRENT_LIST_DIR}/session_fixture.h
        ${CMAKE_CURRENT_LIST_DIR}/session_connect_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/session_messages_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/session_faults_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/session_stress_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/session_chatter_test.cpp
    LIBS qor_socket_session_testcopy robotsim_driver qor_test_doubles
    TIMEOUT 180)

# The shipped library, 127.0.0.170.
qor_add_gtest(socket_session_library_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/session_library_test.cpp
    LIBS QORSocketSession robotsim_driver qor_test_doubles ${CMAKE_DL_LIBS})

# The login reads its handshake word and key from the program folder's settings.
add_dependencies(socket_session_token_tests program_data)
add_dependencies(socket_session_tests program_data)
add_dependencies(socket_session_library_tests program_data)
