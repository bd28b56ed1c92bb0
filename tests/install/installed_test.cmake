# Installs the build into a fresh prefix and checks it as a user would meet it.
#   cmake -DCHECK=program|desktop_files|debian_package -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=...
#         -DBINDIR=... -DDATADIR=... -DMANDIR=... -DSAMPLE_DATA=... -P installed_test.cmake
# program:        the installed invoices answers --version and exports an invoice of
#                 a sample folder as PDF; recutil answers; the guide, icons, desktop
#                 entry, metadata and manual pages are where the desktop looks.
# desktop_files:  desktop-file-validate, appstreamcli validate(-tree) --pedantic
#                 and groff -ww on the installed files.
# debian_package: cpack -G DEB makes the package with its fields, its files and
#                 the library's shlibs file; lintian finds no error in it.
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

# Runs a checker that prints nothing when it finds nothing to remark.
function(run_without_remarks what)
  run(${ARGN})
  if(NOT output STREQUAL "")
    message(FATAL_ERROR "${what}:\n${output}")
  endif()
endfunction()

function(expect_match text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: expected to match \"${pattern}\", got:\n${text}")
  endif()
endfunction()

set(appId org.varnello.invoices)
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

if(CHECK STREQUAL "program" OR CHECK STREQUAL "desktop_files")
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()

if(CHECK STREQUAL "program")
  foreach(file IN ITEMS
      ${BINDIR}/invoices ${BINDIR}/recutil
      ${DATADIR}/invoices/Invoices.html
      ${DATADIR}/applications/${appId}.desktop
      ${DATADIR}/metainfo/${appId}.metainfo.xml
      ${DATADIR}/icons/hicolor/scalable/apps/${appId}.svg
      ${MANDIR}/man1/invoices.1.gz ${MANDIR}/man1/recutil.1.gz)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "Not installed: ${file}")
    endif()
  endforeach()
  foreach(size 16 32 48 64 128 256)
    set(png ${prefix}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${appId}.png)
    if(NOT EXISTS ${png})
      message(FATAL_ERROR "Not installed: the ${size} pixel icon ${png}")
    endif()
    file(READ ${png} header LIMIT 24 HEX)
    # The PNG signature, then the IHDR chunk with the width and height.
    string(SUBSTRING "${header}" 32 16 widthAndHeight)
    math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" expected "${expected}")
    string(LENGTH "${expected}" digits)
    math(EXPR pad "8 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    if(NOT widthAndHeight STREQUAL "${zeros}${expected}${zeros}${expected}")
      message(FATAL_ERROR "${png} is not ${size} x ${size} pixels (IHDR ${widthAndHeight})")
    endif()
  endforeach()

  # The installed program runs from the prefix alone: its Seekpane library
  # is found beside it, not in the build tree.
  set(invoices ${prefix}/${BINDIR}/invoices)
  run(${invoices} --version)
  expect_match("${output}" "^invoices ${VERSION}\n$" "invoices --version")
  run(${prefix}/${BINDIR}/recutil --help)
  expect_match("${output}" "^Usage: recutil COMMAND FILE" "recutil --help")

  run(${SAMPLE_DATA} ${WORK_DIR}/sample)
  run(${invoices} --data-dir ${WORK_DIR}/sample --export-invoice 1001 --company 1 --output ${WORK_DIR}/1001.pdf)
  file(READ ${WORK_DIR}/1001.pdf pdfStart LIMIT 5)
  expect_match("${pdfStart}" "^%PDF-" "The exported invoice")
  find_program(PDFTOTEXT pdftotext)
  if(PDFTOTEXT)
    run(${PDFTOTEXT} -layout ${WORK_DIR}/1001.pdf -)
    expect_match("${output}" "Harbor Street Supply" "The exported invoice's text")
    expect_match("${output}" "Bayside Marina" "The exported invoice's text")
  endif()
  # A usage mistake still answers with its status, and leaves nothing behind.
  execute_process(COMMAND ${invoices} --data-dir ${WORK_DIR}/sample --export-invoice 1001
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "--export-invoice without --company answered ${rc}: ${err}")
  endif()
endif()

if(CHECK STREQUAL "desktop_files")
  # Finds a checker and counts it; where it is missing, says what goes unchecked.
  set(checked 0)
  macro(find_checker variable program unchecked)
    find_program(${variable} ${program})
    if(${variable})
      math(EXPR checked "${checked} + 1")
    else()
      message(STATUS "${program} is not installed: ${unchecked} not checked")
    endif()
  endmacro()

  find_checker(DESKTOP_FILE_VALIDATE desktop-file-validate "the desktop entry is")
  if(DESKTOP_FILE_VALIDATE)
    run_without_remarks(desktop-file-validate
                        ${DESKTOP_FILE_VALIDATE} ${prefix}/${DATADIR}/applications/${appId}.desktop)
  endif()
  find_checker(APPSTREAMCLI appstreamcli "the AppStream metadata is")
  if(APPSTREAMCLI)
    # The file alone, then the tree: its desktop entry and icon are where it says.
    run(${APPSTREAMCLI} validate --pedantic --no-net --no-color ${prefix}/${DATADIR}/metainfo/${appId}.metainfo.xml)
    set(remarks "${output}")
    run(${APPSTREAMCLI} validate-tree --pedantic --no-net --no-color ${prefix})
    string(APPEND remarks "${output}")
    # Clean means not even a pedantic remark.
    if(remarks MATCHES "(^|\n) *[EWIP]: ")
      message(FATAL_ERROR "appstreamcli validate --pedantic:\n${remarks}")
    endif()
  endif()
  find_checker(GROFF groff "the manual pages are")
  if(GROFF)
    foreach(page invoices recutil)
      execute_process(COMMAND gzip -dc ${prefix}/${MANDIR}/man1/${page}.1.gz OUTPUT_FILE ${WORK_DIR}/${page}.1
                      COMMAND_ERROR_IS_FATAL ANY)
      run_without_remarks("groff -ww on ${page}.1" ${GROFF} -ww -z -man -Tutf8 ${WORK_DIR}/${page}.1)
    endforeach()
  endif()
  if(checked EQUAL 0)
    message("SKIPPED: none of desktop-file-validate, appstreamcli and groff is installed")
  endif()
endif()

if(CHECK STREQUAL "debian_package")
  find_program(DPKG_DEB dpkg-deb)
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
    message("SKIPPED: dpkg-deb and dpkg-shlibdeps (dpkg-dev) make the package; they are not installed")
    return()
  endif()
  run(${CMAKE_CPACK_COMMAND} --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${WORK_DIR})
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(package ${WORK_DIR}/invoices_${VERSION}_${arch}.deb)
  if(NOT EXISTS ${package})
    file(GLOB made ${WORK_DIR}/*.deb)
    message(FATAL_ERROR "cpack made no ${package}, but: ${made}")
  endif()

  run(${DPKG_DEB} --field ${package})
  message(STATUS "Control fields:\n${output}")
  expect_match("${output}" "\nSection: [a-z]+\n" "Section")
  expect_match("${output}" "\nMaintainer: [^\n]+ <[^\n]+@[^\n]+>\n" "Maintainer")
  expect_match("${output}" "\nDescription: [^\n]+\n [^\n]+" "Description with its long text")
  # Computed from the libraries the program and Seekpane link.
  expect_match("${output}" "\nDepends: [^\n]*libqt6widgets6" "Depends on Qt Widgets")
  expect_match("${output}" "\nDepends: [^\n]*libsqlite3-0" "Depends on SQLite")
  string(REGEX MATCH "^[0-9]+" major "${VERSION}")
  run(${DPKG_DEB} --contents ${package})
  foreach(pattern IN ITEMS "/usr/bin/invoices" "/usr/bin/recutil" "/usr/share/invoices/Invoices\\.html"
                           "/usr/share/applications/${appId}\\.desktop" "/usr/share/doc/invoices/copyright"
                           "/usr/lib/[^\n]*libSeekpane\\.so\\.${major}" "/usr/include/seekpane/Seekpane\\.h"
                           "/usr/lib/[^\n]*cmake/Seekpane/SeekpaneConfig\\.cmake")
    expect_match("${output}" " \\.${pattern}" "The package's contents")
  endforeach()
  # Another program's package gets its dependency on Seekpane from the shlibs file.
  run(${DPKG_DEB} --info ${package} shlibs)
  expect_match("${output}" "^libSeekpane ${major} invoices \\(>= ${VERSION}\\)" "The shlibs file")

  find_program(LINTIAN lintian)
  if(LINTIAN)
    execute_process(COMMAND ${LINTIAN} --tag-display-limit 0 ${package}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "lintian:\n${out}${err}")
    if(out MATCHES "(^|\n)E: ")
      message(FATAL_ERROR "lintian found errors in the package")
    endif()
  else()
    message(STATUS "lintian is not installed: the package is not checked by it")
  endif()
endif()
