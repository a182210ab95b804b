# A static library is checked only where a program links it, and then only for the objects
# that program pulls in: a call from a lower library into a higher one still links as long
# as the program links both. So each lower library is also linked whole, on its own, over
# just the libraries beneath it: every one of its objects must resolve there, and such a call
# fails the build. The programs do nothing; their link is the check.
# Without the tests they are built only when asked for (`pallidor_extras`), as the fuzz build does.
add_library(layer_check_main OBJECT ${pallidor_extras}
    ${CMAKE_CURRENT_LIST_DIR}/layer_check_main.cpp)
target_link_libraries(layer_check_main PRIVATE pallidor_flags)
set_target_properties(layer_check_main PROPERTIES AUTOMOC OFF)

add_custom_target(layer_checks)
foreach(layer IN LISTS pallidor_layers)
    add_executable(layer_check_${layer} ${pallidor_extras})
    target_link_libraries(layer_check_${layer} PRIVATE
        layer_check_main "$<LINK_LIBRARY:WHOLE_ARCHIVE,pallidor_${layer}>")
    set_target_properties(layer_check_${layer} PROPERTIES
        AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layer_checks)
    add_dependencies(layer_checks layer_check_${layer})
endforeach()

# A lower library may not link what its layer does without, directly or through another
# library: the logic links no Qt, and only the platform layer decodes JPEG. Checked when the
# build is configured. pallidor_forbid_links(<library> <regex of a forbidden link>...)
function(pallidor_forbid_links library)
    get_target_property(pending ${library} LINK_LIBRARIES)
    set(seen "")
    while(pending)
        list(POP_FRONT pending link)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(link IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${link})
        foreach(forbidden IN LISTS ARGN)
            if(link MATCHES "${forbidden}")
                message(FATAL_ERROR "${library} links ${link}, which its layer does without")
            endif()
        endforeach()
        if(TARGET ${link})
            get_target_property(links ${link} INTERFACE_LINK_LIBRARIES)
            if(links)
                list(APPEND pending ${links})
            endif()
        endif()
    endwhile()
endfunction()
pallidor_forbid_links(pallidor_core "^Qt6?::|libQt" "^JPEG::|jpeg")

# No include in src/ takes a ".." step (cmake/check_includes.cmake): checked before any
# library is built, again whenever a source changes, in every build.
file(GLOB_RECURSE pallidor_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*)
set(stamp ${PROJECT_BINARY_DIR}/layer_includes.stamp)
add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
        -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${pallidor_sources} ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
    COMMENT "Checking the includes of src/" VERBATIM)
add_custom_target(layer_includes DEPENDS ${stamp})
foreach(layer IN LISTS pallidor_layers)
    add_dependencies(pallidor_${layer} layer_includes)
endforeach()
