# Runs at install time (see cmake/Install.cmake), when the final prefix is
# known, whether it came from the configure step, `cmake --install --prefix`
# or `make install PREFIX=...`: writes the two desktop entries with absolute
# paths into that prefix and installs them. DESTDIR, when set, is where the
# files go; the entries name the paths the programs will run from.
#
# Expects DESKTOP_SOURCE_DIR, DESKTOP_STAGE_DIR, DESKTOP_BINDIR and
# DESKTOP_DATADIR (the last two relative to the prefix, or absolute), and
# DESKTOP_DOMIVALE_ID and DESKTOP_CLIPDEMO_ID, the entries' names.

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)

function(resolve dir out)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${prefix}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

# A program path as an Exec value: quoted when it holds a character that
# the entry's command line reserves, with ", `, $ and \ escaped inside the
# quotes; % doubled; then every \ doubled once more, as for any string value.
function(exec_value path out)
    set(value "${path}")
    if(value MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
        string(REPLACE "\\" "\\\\" value "${value}")
        string(REPLACE "\"" "\\\"" value "${value}")
        string(REPLACE "`" "\\`" value "${value}")
        string(REPLACE "$" "\\$" value "${value}")
        set(value "\"${value}\"")
    endif()
    string(REPLACE "%" "%%" value "${value}")
    string(REPLACE "\\" "\\\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(string_value text out)
    string(REPLACE "\\" "\\\\" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

resolve("${DESKTOP_BINDIR}" bindir)
resolve("${DESKTOP_DATADIR}" datadir)

foreach(program domivale clipdemo)
    string(TOUPPER "${program}" upper)
    set(id "${DESKTOP_${upper}_ID}")
    exec_value("${bindir}/${program}" DESKTOP_EXEC)
    # clipdemo plays TARVO.AVI from the folder it starts in: the clip's.
    string_value("${datadir}/clipdemo" DESKTOP_PATH)
    configure_file("${DESKTOP_SOURCE_DIR}/${id}.desktop.in"
                   "${DESKTOP_STAGE_DIR}/${id}.desktop" @ONLY)
    file(INSTALL "${DESKTOP_STAGE_DIR}/${id}.desktop"
         DESTINATION "${datadir}/applications")
endforeach()
