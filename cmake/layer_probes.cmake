# Each library finds only its own headers and those of the layers beneath it. Every probe is a
# source that includes one header from a higher layer (or Qt below the platform), built with
# that library's own settings: it must fail to build, since the compiler cannot find the header.
# The probes exist in every configuration (`ninja <probe>`); with the tests, each is a test.
# pallidor_layer_probe(<library> <header>)
function(pallidor_layer_probe library header)
    string(MAKE_C_IDENTIFIER "layer_probe_${library}_${header}" probe)
    set(source ${PROJECT_BINARY_DIR}/layer_probes/${probe}.cpp)
    file(WRITE ${source} "#include <${header}>\n")
    add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(${probe} PRIVATE ${library})
    set_target_properties(${probe} PROPERTIES AUTOMOC OFF)
    if(NOT BUILD_TESTING)
        return()
    endif()
    add_test(NAME ${probe}
        COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${probe})
    # GCC and Clang word a missing header differently.
    string(REGEX REPLACE "([.+])" "\\\\\\1" pattern ${header})
    set_tests_properties(${probe} PROPERTIES
        PASS_REGULAR_EXPRESSION "${pattern}: No such file|'${pattern}' file not found"
        RESOURCE_LOCK build_tree)
endfunction()

pallidor_layer_probe(pallidor_protocol core/classroom/classroom.h)
pallidor_layer_probe(pallidor_core QString)
pallidor_layer_probe(pallidor_core platform/system/application.h)
pallidor_layer_probe(pallidor_core ui/session/sign_in.h)
pallidor_layer_probe(pallidor_platform setup/application_setup.h)
pallidor_layer_probe(pallidor_platform session/proxy_session.h)
pallidor_layer_probe(pallidor_platform ui/session/sign_in.h)
pallidor_layer_probe(pallidor_session setup/application_setup.h)
pallidor_layer_probe(pallidor_session ui/session/sign_in.h)
pallidor_layer_probe(pallidor_setup session/proxy_session.h)
pallidor_layer_probe(pallidor_setup ui/main/uniMain.h)

# An include with a ".." step passes those roots by: a quoted one is found beside the including
# file first, and the roots are links into src/, so either form reaches every folder of the
# tree. cmake/check_includes.cmake refuses such an include in every build; each of these probes
# is a tree of one source with one, which the check must refuse by name.
# pallidor_include_probe(<name> <source under src/> <include>)
function(pallidor_include_probe name source include)
    set(root ${PROJECT_BINARY_DIR}/layer_probes/${name})
    file(WRITE ${root}/src/${source} "#include ${include}\n")
    if(NOT BUILD_TESTING)
        return()
    endif()
    add_test(NAME layer_probe_${name}
        COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
    string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "src/${source}: #include ${include}")
    set_tests_properties(layer_probe_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}")
endfunction()

pallidor_include_probe(quoted_climb protocol/side_door.cpp "\"../core/dispatch/line_sink.h\"")
pallidor_include_probe(rooted_climb core/tftp/side_door.h "<core/../platform/system/application.h>")
