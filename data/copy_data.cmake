# Copies data/ into the program folder (only what changed), leaving out the build files.
file(GLOB entries RELATIVE ${SRC} ${SRC}/*)
foreach(e ${entries})
    if(e STREQUAL "CMakeLists.txt" OR e STREQUAL "copy_data.cmake")
        continue()
    endif()
    file(COPY ${SRC}/${e} DESTINATION ${DST})
endforeach()
