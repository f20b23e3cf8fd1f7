# Names the version of the page's data file in quillmoss.js by the data's SHA-256, in place of
# the random UUID that the file packager of Debian 12's emscripten (3.1.6) writes there, so that
# every build of one commit gives the same bytes. Later releases (Debian 13's 3.1.69) write the
# same name themselves. Only a page that caches its data reads it, and this one does not.
#
#   cmake -DJS=quillmoss.js -DDATA=quillmoss.data -P web-package-uuid.cmake
file(SHA256 ${DATA} hash)
file(READ ${JS} script)
string(REGEX REPLACE "\"package_uuid\": *\"[^\"]*\"" "\"package_uuid\":\"sha256-${hash}\""
    stable "${script}")
if(NOT stable STREQUAL script)
    file(WRITE ${JS} "${stable}")
endif()
