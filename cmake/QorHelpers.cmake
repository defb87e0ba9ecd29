# Helpers shared by every folder of the tree.

set(QOR_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(QOR_SANITIZER_ENV
    "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan.supp second_deadlock_stack=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1"
    # umockdev-wrapper preloads its library ahead of the sanitizer runtime.
    "ASAN_OPTIONS=verify_asan_link_order=0")
add_custom_target(qor_fuzzers)
# A LAUNCHER that runs a test on an X display of its own (a private Xvfb), for tests whose
# windows no other test's window may cover: those that send synthetic pointer input.
set(QOR_OWN_DISPLAY_LAUNCHER xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp")

# qor_add_gtest(<name> SOURCES ... [LIBS ...] [RESOURCE_LOCK lock...] [LABELS ...] [TIMEOUT s]
#               [ENVIRONMENT VAR=value...] [LAUNCHER command...])
# A GoogleTest executable with the common main (one QApplication, offscreen unless set),
# discovered by CTest when the tests run, found next to the program folder's libraries.
# Every test of it holds all the resource locks; LAUNCHER runs the executable (discovery too),
# e.g. LAUNCHER umockdev-wrapper.
function(qor_add_gtest name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;RESOURCE_LOCK;LABELS;ENVIRONMENT;LAUNCHER" ${ARGN})
    if(QOR_FUZZ)
        # The fuzz build runs only the fuzz targets: the test exists (callers may add to it)
        # but is neither built by default nor run.
        add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
        target_link_libraries(${name} PRIVATE qor_test_main GTest::gmock ${T_LIBS})
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE qor_test_main GTest::gmock ${T_LIBS})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${QOR_TEST_DIR}
        BUILD_RPATH "${QOR_PROGRAM_DIR}")
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    # gtest_discover_tests passes each list element as a property value of its own, so list
    # properties are set by a script that CTest runs after the discovery.
    set(props "TIMEOUT ${T_TIMEOUT}")
    if(T_RESOURCE_LOCK)
        string(APPEND props " RESOURCE_LOCK \"${T_RESOURCE_LOCK}\"")
    endif()
    if(T_LABELS)
        string(APPEND props " LABELS \"${T_LABELS}\"")
    endif()
    # The environment goes through `env` as the launcher of discovery and of every test.
    set(launcher /usr/bin/env ${T_ENVIRONMENT} ${QOR_SANITIZER_ENV} ${T_LAUNCHER})
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${QOR_TEST_DIR}
        TEST_LIST ${name}_TESTS)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(GENERATE OUTPUT ${script} CONTENT
"if(${name}_TESTS)
    set_tests_properties(\${${name}_TESTS} PROPERTIES ${props})
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# qor_add_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS dir])
# With -DQOR_FUZZ=ON under clang: a libFuzzer target that CTest runs for QOR_FUZZ_SECONDS.
# Otherwise: the same entry point driven by a replay main over the corpus folder, so that
# every input kept there (crashes found earlier included) runs in the ordinary suite.
function(qor_add_fuzzer name)
    cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(QOR_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(${name} ${F_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${name} PRIVATE ${F_LIBS})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QOR_TEST_DIR}
                                                  BUILD_RPATH "${QOR_PROGRAM_DIR}")
        add_dependencies(qor_fuzzers ${name})
        set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
        add_test(NAME fuzz.${name}
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                    sh -c "mkdir -p '${work}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${QOR_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 '${work}' ${F_CORPUS}")
        set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
    else()
        add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
        target_link_libraries(${name} PRIVATE ${F_LIBS})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QOR_TEST_DIR}
                                                  BUILD_RPATH "${QOR_PROGRAM_DIR}")
        if(F_CORPUS)
            add_test(NAME replay.${name} COMMAND ${name} ${F_CORPUS})
            set_tests_properties(replay.${name} PROPERTIES TIMEOUT 120 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
        endif()
    endif()
endfunction()

# qor_header_check(<target> <header>...)
# Compiles one source per header that includes it alone: each header must stand on its own.
function(qor_header_check target)
    set(sources)
    foreach(h ${ARGN})
        get_filename_component(stem ${h} NAME_WE)
        set(src ${CMAKE_CURRENT_BINARY_DIR}/header_check/${stem}.cpp)
        file(GENERATE OUTPUT ${src} CONTENT "#include \"${h}\"\n")
        list(APPEND sources ${src})
    endforeach()
    add_library(${target} OBJECT ${sources})
    target_link_libraries(${target} PRIVATE qor_common)
endfunction()

# qor_add_benchmark(<name> SOURCES ... [LIBS ...]): a Google Benchmark executable in build/bench.
function(qor_add_benchmark name)
    if(QOR_FUZZ)
        return()
    endif()
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
                                              BUILD_RPATH "${QOR_PROGRAM_DIR}")
endfunction()
