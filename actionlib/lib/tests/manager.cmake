# The library manager: the action folder setting and the list files, zip unpacking (archives
# made by the tests with minizip's writer), the tasks against the web double on 8080/8081 of a
# loopback address of the test's own, and observers coming and going while tasks notify. The
# unpacker gets a fuzz target seeded with small archives.

qor_add_fuzzer(zip_unpack_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_unpack_fuzz.cpp ${CMAKE_CURRENT_SOURCE_DIR}/zip_unpack.cpp
    LIBS QORPlatform Qt6::Core PkgConfig::MINIZIP ZLIB::ZLIB
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/zips)

if(QOR_FUZZ)
    return()
endif()

qor_add_gtest(actionlib_manager_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/act_list_test.cpp ${CMAKE_CURRENT_LIST_DIR}/zip_unpack_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/act_download_test.cpp ${CMAKE_CURRENT_LIST_DIR}/act_observer_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/manager_test_support.h
    LIBS qor_actionlib_core qor_widgets qor_ui_testkit qor_websim_testkit PkgConfig::MINIZIP ZLIB::ZLIB JsonCpp::JsonCpp
    ENVIRONMENT "no_proxy=*;NO_PROXY=*")
