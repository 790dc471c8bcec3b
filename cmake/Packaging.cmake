# A Debian package of the installed program: `cpack -G DEB` in a build folder (scripts/package).

set(CPACK_PACKAGE_NAME ombrix)
set(CPACK_PACKAGE_VENDOR ombrix)
set(CPACK_PACKAGE_CONTACT "ombrix developers <dev@ombrix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "study browser that keeps online course lessons going")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "ombrix signs in to a course portal and, once continuous study is started in a"
    "lesson, moves on to the next chapter every few seconds and answers the portal's"
    "prompts to go on studying, for hours, without anyone at the keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The package that installed a file, or an empty string.
function(ombrix_owning_package file result)
    execute_process(COMMAND dpkg-query --search ${file}
                    OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    # "libqt6gui6:amd64: /usr/lib/..." names the package before its architecture.
    string(REGEX MATCH "^[^:, ]+" owner "${owner}")
    if(NOT status EQUAL 0)
        set(owner "")
    endif()
    set(${result} "${owner}" PARENT_SCOPE)
endfunction()

# What the program loads at run time without linking it, so dpkg-shlibdeps cannot see it: the
# engine's helper process, the X11 platform plugin, and the SVG plugins that draw the window's
# icon. Their packages differ between Debian releases, so they are looked up where they lie.
set(qt_plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
set(runtime_files
    ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}/QtWebEngineProcess
    ${qt_plugins}/platforms/libqxcb.so
    ${qt_plugins}/iconengines/libqsvgicon.so
    ${qt_plugins}/imageformats/libqsvg.so)
# Where a plugin ships with Qt's GUI library, dpkg-shlibdeps names that package already.
get_target_property(qt_gui_library Qt6::Gui LOCATION)
ombrix_owning_package(${qt_gui_library} qt_gui_package)
# The pages are mostly Chinese, and a fresh system may have no font that covers it; Qt's own
# words (standard buttons) come in Chinese from its translations.
set(runtime_packages fonts-noto-cjk qt6-translations-l10n)
foreach(file IN LISTS runtime_files)
    ombrix_owning_package(${file} package)
    if(package STREQUAL "")
        message(WARNING "No Debian package owns ${file}: the .deb will not depend on it.")
    elseif(NOT package STREQUAL "${qt_gui_package}")
        list(APPEND runtime_packages ${package})
    endif()
endforeach()
list(REMOVE_DUPLICATES runtime_packages)
list(JOIN runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
