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
