# The web branch of the build, under emscripten (emcmake cmake): GLFW, GLEW and OpenGL come
# with emscripten itself, as its GLFW 3 on a canvas and WebGL 2, so the three targets that the
# desktop build finds as packages are made here. Only the program is built: the tests run on
# the desktop and, for the page, in a browser.
set(QUILLMOSS_TESTS OFF CACHE BOOL "Build the tests, benchmarks and fuzz target" FORCE)

add_library(quillmoss_webgl INTERFACE)
target_link_options(quillmoss_webgl INTERFACE -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2)
foreach(target GLEW::GLEW OpenGL::GL glfw)
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES quillmoss_webgl)
endforeach()
