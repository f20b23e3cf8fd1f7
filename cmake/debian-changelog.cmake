# debian/changelog is the one place where a release is written down: its newest entry gives the
# project's version, and every entry a release of the AppStream metainfo, so that neither can
# drift from the package. Editing the changelog configures the build again.
#
# Sets, from the changelog FILE:
#   QUILLMOSS_CHANGELOG_VERSION  the version of the newest entry
#   QUILLMOSS_CHANGELOG_DATE     the date of the newest entry, YYYY-MM-DD
#   QUILLMOSS_CHANGELOG_RELEASES one <release version="..." date="YYYY-MM-DD"/> line for each
#                                entry, newest first, the date as its maintainer's line gives it
function(quillmoss_read_changelog file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} lines)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    set(version "")
    set(releases "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^quillmoss \\(([^)]+)\\)")
            set(version ${CMAKE_MATCH_1})
        elseif(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], +([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
            set(day ${CMAKE_MATCH_1})
            set(year ${CMAKE_MATCH_3})
            list(FIND months ${CMAKE_MATCH_2} month)
            if(version STREQUAL "" OR month EQUAL -1)
                message(FATAL_ERROR "${file}: a maintainer's line without its entry or with "
                    "no month: ${line}")
            endif()
            math(EXPR month "${month} + 1")
            foreach(field day month)
                string(LENGTH ${${field}} digits)
                if(digits EQUAL 1)
                    set(${field} 0${${field}})
                endif()
            endforeach()
            if(releases STREQUAL "")
                set(QUILLMOSS_CHANGELOG_VERSION ${version} PARENT_SCOPE)
                set(QUILLMOSS_CHANGELOG_DATE ${year}-${month}-${day} PARENT_SCOPE)
            else()
                string(APPEND releases "\n")
            endif()
            string(APPEND releases
                "    <release version=\"${version}\" date=\"${year}-${month}-${day}\"/>")
            set(version "")
        endif()
    endforeach()
    if(releases STREQUAL "")
        message(FATAL_ERROR "${file} holds no entry of quillmoss with its maintainer's line")
    endif()
    set(QUILLMOSS_CHANGELOG_RELEASES "${releases}" PARENT_SCOPE)
endfunction()
