# The icon is one picture, install/quillmoss.svg; every icon of fixed size is drawn from it at
# build time by rsvg-convert (librsvg2-bin), so that none can differ from it.

# Sets OUT to the PNG files of the SIZES given (48 for 48 by 48 pixels, ...), drawn into the
# current build folder by the build.
function(quillmoss_icon_pngs out)
    find_program(QUILLMOSS_RSVG_CONVERT rsvg-convert REQUIRED)
    set(svg ${PROJECT_SOURCE_DIR}/install/quillmoss.svg)
    set(pngs "")
    foreach(size IN LISTS ARGN)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/quillmoss.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${QUILLMOSS_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${svg}
            DEPENDS ${svg}
            COMMENT "Drawing the ${size}x${size} icon"
            VERBATIM)
        list(APPEND pngs ${png})
    endforeach()
    set(${out} ${pngs} PARENT_SCOPE)
endfunction()
