# The C++ runtime, linked into the program, reads and sets the floating-point
# rounding mode (fegetround, fesetround) where it converts numbers, and those
# two are all the program takes from the maths library. Loading libm.so for
# them costs every run one more shared object to find, map and relocate,
# about 4% of a 20 KB record's run. So, where the C library stays shared, the
# two functions are linked in from the C library's own static maths archive
# (they only move the rounding bits of two control registers), and the shared
# maths library is no longer loaded. Where the archive or its two members are
# missing, nothing changes.
if(TRANSCARTA_PROGRAM_LINK_OPTIONS AND NOT TRANSCARTA_FULLY_STATIC AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_library(TRANSCARTA_LIBM_STATIC NAMES libm.a)
  set(archive "${TRANSCARTA_LIBM_STATIC}")
  if(archive AND EXISTS "${archive}")
    # glibc's libm.a is a linker script naming the real archive.
    file(READ "${archive}" head LIMIT 512)
    if(head MATCHES "GROUP *\\( *([^ )]+libm[^ )]*\\.a)")
      set(archive "${CMAKE_MATCH_1}")
    endif()
    set(dir "${CMAKE_BINARY_DIR}/rounding-mode")
    file(MAKE_DIRECTORY "${dir}")
    execute_process(COMMAND ${CMAKE_AR} x "${archive}" fegetround.o fesetround.o
                    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE extracted OUTPUT_QUIET ERROR_QUIET)
    if(extracted EQUAL 0 AND EXISTS "${dir}/fegetround.o" AND EXISTS "${dir}/fesetround.o")
      list(APPEND TRANSCARTA_PROGRAM_LINK_OPTIONS "${dir}/fegetround.o" "${dir}/fesetround.o" -Wl,--as-needed)
      message(STATUS "Rounding-mode functions: from ${archive}; libm.so not needed")
    endif()
  endif()
endif()
