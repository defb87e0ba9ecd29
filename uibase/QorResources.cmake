# qor_add_resources(<target> DIR <folder> [MODULE <name>] [JOIN_SEARCH])
# Compiles a library's resources into it as Qt resources under :/qor/<module>/: the folder holds
# dialog/<id>.ui, menu/<id>.xml, icon/<id>.png, png/<id>.png and stringtable.xml (see
# uibase/resources.h).
# The module is named after the target's file (QORMotionEditor for libQORMotionEditor.so), which
# is how the resource guards find it; MODULE names a further module of the same target that only
# the process search (or its handle) reaches. JOIN_SEARCH adds the module to the process search
# when the library loads (a resource library that serves every module).
function(qor_add_resources target)
    if(NOT TARGET ${target})
        return()  # a test target that this build leaves out (the fuzz build)
    endif()
    cmake_parse_arguments(R "JOIN_SEARCH" "MODULE;DIR" "" ${ARGN})
    if(NOT R_DIR)
        message(FATAL_ERROR "qor_add_resources: DIR is required")
    endif()
    if(NOT R_MODULE)
        get_target_property(R_MODULE ${target} OUTPUT_NAME)
        if(NOT R_MODULE)
            set(R_MODULE ${target})
        endif()
    endif()
    get_filename_component(dir ${R_DIR} ABSOLUTE)
    file(GLOB_RECURSE files RELATIVE ${dir} CONFIGURE_DEPENDS
        ${dir}/dialog/*.ui ${dir}/menu/*.xml ${dir}/icon/*.png ${dir}/png/*.png ${dir}/stringtable.xml)
    set(abs_files)
    foreach(f ${files})
        list(APPEND abs_files ${dir}/${f})
    endforeach()
    if(abs_files)
        # Templates are read at run time: no ui_<id>.h headers (two targets of one folder that
        # share a resource folder above theirs would write the same header).
        set_source_files_properties(${abs_files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
        qt_add_resources(${target} "qor_${R_MODULE}_resources"
            PREFIX "/qor/${R_MODULE}" BASE ${dir} FILES ${abs_files})
    endif()
    target_link_libraries(${target} PRIVATE QORUIBase)
    if(R_JOIN_SEARCH)
        set(src ${CMAKE_CURRENT_BINARY_DIR}/qor_${R_MODULE}_join_search.cpp)
        file(GENERATE OUTPUT ${src} CONTENT
"// Generated: the resource module ${R_MODULE} joins the process search when ${target} loads.
#include \"uibase/resources.h\"

namespace {
const bool g_joined = (qor::joinResourceSearch(qor::resourceModule(QStringLiteral(\"${R_MODULE}\"))), true);
}
")
        target_sources(${target} PRIVATE ${src})
    endif()
endfunction()
