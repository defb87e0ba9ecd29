# File push and receive sessions against the robot double on loopback (free ports on
# 127.0.0.72), and their rate meter (compiled in: it is not exported).
qor_add_gtest(socket_file_transfer_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_push_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/file_receive_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/file_transfer_fixture.h
    LIBS QORSocketSession robotsim_driver qor_test_doubles
    TIMEOUT 300)

qor_add_gtest(socket_bitrate_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bitrate_test.cpp ${CMAKE_CURRENT_LIST_DIR}/../bitrate.cpp
    LIBS qor_common)
