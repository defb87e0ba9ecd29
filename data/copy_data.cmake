# Copies data/ into the program folder (only what changed), leaving out the build files.
# An INI file already in the program folder holds what the program wrote there (the language
# chosen, ...): it only gains the keys it lacks.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
    if(f STREQUAL "CMakeLists.txt" OR f MATCHES "^(copy_data\\.cmake|merge_ini\\.py|tests/.*)$")
        continue()
    endif()
    get_filename_component(dir ${f} DIRECTORY)
    if(f MATCHES "\\.ini$" AND EXISTS ${DST}/${f})
        execute_process(COMMAND ${PYTHON} ${SRC}/merge_ini.py ${SRC}/${f} ${DST}/${f}
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "could not bring the new keys of ${f} into the program folder")
        endif()
    else()
        file(COPY ${SRC}/${f} DESTINATION ${DST}/${dir})
    endif()
endforeach()
