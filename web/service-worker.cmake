# Writes the page's service worker, service-worker.js, from its template: each file of the page
# with its SHA-256, and the name of the cache that keeps them, made of all of those, so that any
# change to any file names a new cache. Run once every other file of the page is made:
#
#   cmake -DFOLDER=PAGE_FOLDER -DFILES=index.html,page.js,... -DTEMPLATE=service-worker.js.in \
#       -P service-worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(PAGE_FILES "")
set(everything "")
foreach(file IN LISTS files)
    file(SHA256 ${FOLDER}/${file} hash)
    string(APPEND everything "${file} ${hash}\n")
    # The folder's own address is its index.html.
    if(file STREQUAL "index.html")
        string(APPEND PAGE_FILES "    \"./\": \"${hash}\",\n")
    endif()
    string(APPEND PAGE_FILES "    \"${file}\": \"${hash}\",\n")
endforeach()
string(SHA256 PAGE_VERSION "${everything}")
configure_file(${TEMPLATE} ${FOLDER}/service-worker.js @ONLY)
