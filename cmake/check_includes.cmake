# cmake -DROOT=<tree> -P check_includes.cmake: fails when a source under <tree>/src includes a
# path with a ".." step. The compiler looks for a quoted include beside the including file
# first, and the include roots are links into src/, so such a path reaches any folder of the
# tree and passes the layers' include roots by. Every include names its layer from the root
# instead ("core/dispatch/line_sink.h").
file(GLOB_RECURSE sources LIST_DIRECTORIES false "${ROOT}/src/*")
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(include IN LISTS includes)
        if(include MATCHES "[<\"](\\.\\./|[^>\"]*/\\.\\.[/>\"])")
            file(RELATIVE_PATH name ${ROOT} ${source})
            string(STRIP "${include}" include)
            string(APPEND found "\n  ${name}: ${include}")
        endif()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "An include takes a \"..\" step:${found}")
endif()
