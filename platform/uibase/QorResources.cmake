# qor_add_resources(<target> MODULE <name> DIR <folder> [JOIN_SEARCH] [NOT_OWN])
# Compiles a library's resources into it as Qt resources under :/qor/<name>/: the folder holds
# dialog/<id>.ui, menu/<id>.xml, icon/<id>.png and stringtable.xml (see platform/uibase/resources.h).
# Defines qorOwnResourceModule() in the target. JOIN_SEARCH adds the module to the process
# resource search when the library loads (a resource library that serves every module).
# NOT_OWN only compiles the resources in (a second module of one target, as tests use).

function(qor_add_resources target)
    cmake_parse_arguments(R "JOIN_SEARCH;NOT_OWN" "MODULE;DIR" "" ${ARGN})
    if(NOT R_MODULE OR NOT R_DIR)
        message(FATAL_ERROR "qor_add_resources: MODULE and DIR are required")
    endif()
    get_filename_component(dir ${R_DIR} ABSOLUTE)
    file(GLOB_RECURSE files RELATIVE ${dir} CONFIGURE_DEPENDS
        ${dir}/dialog/*.ui ${dir}/menu/*.xml ${dir}/icon/*.png ${dir}/stringtable.xml)
    set(abs_files)
    foreach(f ${files})
        list(APPEND abs_files ${dir}/${f})
    endforeach()
    if(abs_files)
        qt_add_resources(${target} "qor_${R_MODULE}_resources"
            PREFIX "/qor/${R_MODULE}" BASE ${dir} FILES ${abs_files})
    endif()
    target_link_libraries(${target} PRIVATE QORUIBase)
    if(R_NOT_OWN)
        return()
    endif()
    set(join "")
    if(R_JOIN_SEARCH)
        set(join "\nnamespace {\nconst bool g_joined = (qor::joinResourceSearch(qorOwnResourceModule()), true);\n}\n")
    endif()
    set(src ${CMAKE_CURRENT_BINARY_DIR}/qor_${R_MODULE}_own_module.cpp)
    file(GENERATE OUTPUT ${src} CONTENT
"// Generated: the resource module of ${target}.
#include \"platform/uibase/own_module.h\"

HINSTANCE qorOwnResourceModule()
{
    static const HINSTANCE module = qor::resourceModule(QStringLiteral(\"${R_MODULE}\"));
    return module;
}
${join}")
    target_sources(${target} PRIVATE ${src})
endfunction()
