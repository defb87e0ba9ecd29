# Discovery: its bytes without sockets, and the whole object against the robot double on
# loopback. UDP port 6000 is one per machine: those tests take its lock, as the double's own do.
qor_add_gtest(socket_discovery_bytes_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/discovery_bytes_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/../discovery_answer.cpp
            ${CMAKE_CURRENT_LIST_DIR}/../broadcast_adapters.cpp
    LIBS qor_robotproto QORPlatform Qt6::Core)

qor_add_gtest(socket_discovery_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/discovery_test.cpp
    LIBS QORSocketSession robotsim_driver
    RESOURCE_LOCK udp_port_6000)
