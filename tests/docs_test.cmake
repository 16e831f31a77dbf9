# Checks that the manual page, --help, the example configuration, the README pictures and
# the installed tree agree with the program. Run by CTest as
#   cmake -DMODE=manual|agree|install|pictures -DSOURCE_DIR=... -DBINARY_DIR=... -DSK100=...
#         [-DGROFF=...] [-DPYTHON=...] [-DBINDIR=... -DMANDIR=... -DDOCDIR=...] -P docs_test.cmake
cmake_minimum_required(VERSION 3.20)

set(manual "${SOURCE_DIR}/doc/sk100.1")
set(example "${SOURCE_DIR}/examples/SK100.CNF")
set(errors "")

# expect("condition" message...): notes the message when the if() condition is false.
macro(expect condition)
  cmake_language(EVAL CODE "if(${condition})\nset(held TRUE)\nelse()\nset(held FALSE)\nendif()")
  if(NOT held)
    string(APPEND errors "\n  ${ARGN}")
  endif()
endmacro()

# The manual's text with the roff escapes that names are written with undone.
function(manual_text out)
  file(READ "${manual}" text)
  string(REPLACE "\\-" "-" text "${text}")
  string(REPLACE "\\e" "\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(section text name out)
  string(FIND "${text}" ".SH ${name}\n" start)
  if(start EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(SUBSTRING "${rest}" 4 -1 after)
  string(FIND "${after}" "\n.SH " end)
  if(NOT end EQUAL -1)
    math(EXPR end "${end} + 4")
    string(SUBSTRING "${rest}" 0 ${end} rest)
  endif()
  set(${out} "${rest}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "manual")
  # groff -ww reports every questionable construct; man(1) shows the same page.
  execute_process(COMMAND "${GROFF}" -ww -man -Tutf8 "${manual}"
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  expect("rc EQUAL 0" "groff failed (${rc})")
  expect("err STREQUAL \"\"" "groff warns:\n${err}")

elseif(MODE STREQUAL "agree")
  manual_text(man)
  section("${man}" "ENVIRONMENT" environment)
  section("${man}" "OPTIONS" options)
  section("${man}" "SYNOPSIS" synopsis)

  execute_process(COMMAND "${SK100}" --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
  string(STRIP "${version}" version)
  expect("rc EQUAL 0" "--version exits with ${rc}")
  string(FIND "${man}" ".TH SK100 1 \"\" \"${version}\"" at)
  expect("NOT at EQUAL -1" "the manual's title line does not name the version ${version}")

  execute_process(COMMAND "${SK100}" --help OUTPUT_VARIABLE help ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  expect("rc EQUAL 0" "--help exits with ${rc}")
  expect("err STREQUAL \"\"" "--help writes to standard error: ${err}")
  foreach(option /M --help --version)
    string(FIND "${help}" "${option}" in_help)
    string(FIND "${synopsis}" "${option}" in_synopsis)
    string(FIND "${options}" "${option}" in_options)
    expect("NOT in_help EQUAL -1" "--help does not show ${option}")
    expect("NOT in_synopsis EQUAL -1" "the manual's SYNOPSIS does not show ${option}")
    expect("NOT in_options EQUAL -1" "the manual's OPTIONS do not explain ${option}")
  endforeach()
  foreach(var SKDRIVES SKCNF SKPRINTER SKESCDELAY SHELL VISUAL EDITOR NO_COLOR)
    string(FIND "${help}" "${var}" in_help)
    string(FIND "${environment}" ".B ${var}\n" in_env_b)
    string(FIND "${environment}" ".BR ${var} " in_env_br)
    string(FIND "${environment}" "\" ${var}\n" in_env_tail)
    expect("NOT in_help EQUAL -1" "--help does not name ${var}")
    expect("NOT (in_env_b EQUAL -1 AND in_env_br EQUAL -1 AND in_env_tail EQUAL -1)"
           "the manual's ENVIRONMENT has no entry for ${var}")
  endforeach()
  # Each exit status of --help is explained in the manual.
  section("${man}" "EXIT STATUS" exit_status)
  foreach(status 0 1 2)
    string(FIND "${exit_status}" ".B ${status}\n" at)
    expect("NOT at EQUAL -1" "the manual's EXIT STATUS does not explain ${status}")
  endforeach()

  # A Unix-style option is refused with a pointer to --help; DOS-style switches are not.
  execute_process(COMMAND "${SK100}" --no-such-option INPUT_FILE /dev/null
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  expect("rc EQUAL 2" "an unknown option exits with ${rc}, not 2")
  expect("out STREQUAL \"\"" "an unknown option writes to standard output: ${out}")
  string(FIND "${err}" "unknown option '--no-such-option'" named)
  string(FIND "${err}" "--help" points)
  expect("NOT named EQUAL -1 AND NOT points EQUAL -1"
         "an unknown option is not named with a pointer to --help: ${err}")
  execute_process(COMMAND "${SK100}" /m x/my INPUT_FILE /dev/null
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(FIND "${err}" "unknown option" refused)
  expect("refused EQUAL -1" "the switch /m is refused: ${err}")

  # Every key the configuration reader knows is explained in the manual and set, on a line
  # of its own, in the example.
  file(STRINGS "${SOURCE_DIR}/core/config.cc" reader REGEX "\"[A-Z0-9]+:\"")
  string(REGEX MATCHALL "\"[A-Z0-9]+:\"" keys "${reader}")
  list(TRANSFORM keys REPLACE "\"" "")
  list(REMOVE_DUPLICATES keys)
  list(LENGTH keys count)
  expect("count GREATER 12" "only ${count} configuration keys found in core/config.cc")
  section("${man}" "CONFIGURATION" configuration)
  file(READ "${example}" example_text)
  string(PREPEND example_text "\n")
  foreach(key ${keys})
    string(FIND "${configuration}" "${key}" in_manual)
    expect("NOT in_manual EQUAL -1" "the manual's CONFIGURATION does not explain ${key}")
    string(REGEX MATCH "\n([^'\r\n][^\r\n]*)?${key}" set_line "${example_text}")
    expect("set_line" "examples/SK100.CNF does not set ${key}")
  endforeach()

  # The README's pictures are there.
  file(READ "${SOURCE_DIR}/README.md" readme)
  string(REGEX MATCHALL "doc/[a-z]+\\.svg" pictures "${readme}")
  expect("pictures" "README.md shows no pictures")
  foreach(picture ${pictures})
    expect("EXISTS \"${SOURCE_DIR}/${picture}\"" "README.md shows ${picture}, which is missing")
  endforeach()

elseif(MODE STREQUAL "install")
  set(prefix "${BINARY_DIR}/install-check")
  file(REMOVE_RECURSE "${prefix}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BINARY_DIR}" --prefix "${prefix}"
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  expect("rc EQUAL 0" "cmake --install failed: ${err}")
  foreach(file "${BINDIR}/sk100" "${MANDIR}/man1/sk100.1" "${DOCDIR}/SK100.CNF")
    expect("EXISTS \"${prefix}/${file}\"" "not installed: ${file}")
  endforeach()
  if(EXISTS "${prefix}/${MANDIR}/man1/sk100.1")
    file(SHA256 "${manual}" want)
    file(SHA256 "${prefix}/${MANDIR}/man1/sk100.1" got)
    expect("want STREQUAL got" "the installed manual differs from doc/sk100.1")
  endif()
  if(EXISTS "${prefix}/${DOCDIR}/SK100.CNF")
    file(SHA256 "${example}" want)
    file(SHA256 "${prefix}/${DOCDIR}/SK100.CNF" got)
    expect("want STREQUAL got" "the installed SK100.CNF differs from examples/SK100.CNF")
  endif()
  execute_process(COMMAND "${prefix}/${BINDIR}/sk100" --version
                  OUTPUT_VARIABLE version RESULT_VARIABLE rc)
  expect("rc EQUAL 0 AND version STREQUAL \"Sorrelwick.BBS 1.00\n\""
         "the installed sk100 --version says: ${version}")
  file(REMOVE_RECURSE "${prefix}")

elseif(MODE STREQUAL "pictures")
  # The converter on a small capture: colours by DOS palette, text escaped for XML, frames
  # drawn as lines, blinking kept, and a well-formed document.
  string(ASCII 27 esc)
  set(capture "${BINARY_DIR}/pictures-check.txt")
  set(svg "${BINARY_DIR}/pictures-check.svg")
  file(WRITE "${capture}"
       "${esc}[93m${esc}[43mA&B<${esc}[0m ╔═╗\n${esc}[5;31;47mX${esc}[m ${esc}[1;34mb\n")
  execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/scripts/ansi2svg.py" --cols 10 --rows 3
                          --title "T & t" "${capture}"
                  OUTPUT_FILE "${svg}" ERROR_VARIABLE err RESULT_VARIABLE rc)
  expect("rc EQUAL 0" "ansi2svg.py failed: ${err}")
  file(READ "${svg}" out)
  string(REGEX MATCH "<rect x=\"0\" y=\"0\" width=\"36\" height=\"18\" fill=\"#aa5500\"/>" bg "${out}")
  expect("bg" "SGR 43 over four cells is not one brown rectangle:\n${out}")
  string(REGEX MATCH "textLength=\"36\"[^>]* fill=\"#ffff55\">A&amp;B&lt;</text>" fg "${out}")
  expect("fg" "SGR 93 text is not yellow, escaped and four cells wide:\n${out}")
  string(REGEX MATCH ">[^<]*[╔═╗][^<]*<" frame_text "${out}")
  expect("NOT frame_text" "frame characters are written as text:\n${out}")
  string(FIND "${out}" "<path d=\"M" frame)
  expect("NOT frame EQUAL -1" "frame characters are not drawn:\n${out}")
  string(REGEX MATCH "<rect x=\"0\" y=\"18\" width=\"9\" height=\"18\" fill=\"#aaaaaa\"/>" x_bg "${out}")
  string(REGEX MATCH "fill=\"#aa0000\" class=\"b\">X</text>" x_fg "${out}")
  expect("x_bg AND x_fg" "blinking red on grey is lost:\n${out}")
  string(REGEX MATCH "fill=\"#5555ff\">b</text>" bold "${out}")
  expect("bold" "bold blue is not shown light blue, as an 8-colour terminal does:\n${out}")
  file(GLOB committed "${SOURCE_DIR}/doc/*.svg")
  foreach(file "${svg}" ${committed})
    execute_process(COMMAND "${PYTHON}" -c
                            "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])"
                            "${file}"
                    ERROR_VARIABLE err RESULT_VARIABLE rc)
    expect("rc EQUAL 0" "${file} is not well-formed XML: ${err}")
  endforeach()
  file(REMOVE "${capture}" "${svg}")

else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()

if(errors)
  message(FATAL_ERROR "${errors}")
endif()
