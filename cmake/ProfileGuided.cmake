# Profile-guided optimization of a GCC Release build.
#
# The program's time goes to a long, flat list of functions (the segment
# reader, the walker, the template executor), which GCC lays out and
# inlines far better when it knows which paths a real run takes. So a
# Release build first builds an instrumented copy of the program in
# pgo/training-build, runs it on the bundled example and on generated
# records (cmake/pgo_train.cmake), and then compiles every source with the
# counts that run left, and links with link-time optimization.
#
# The training copy is brought up to date, and run again when it changed,
# before anything of this build compiles, so the counts always belong to
# the sources being compiled.
#
# TRANSCARTA_PGO=OFF builds without it; other compilers and build types,
# sanitizer and fuzzing builds and cross builds never use it.

option(TRANSCARTA_PGO "Release builds with GCC: profile-guided and link-time optimization" ON)
# Set only inside the training build: where its instrumented programs
# write their counts.
set(TRANSCARTA_PGO_TRAINING_DIR "" CACHE PATH "Internal: the instrumented build's profile folder")
mark_as_advanced(TRANSCARTA_PGO_TRAINING_DIR)

set(TRANSCARTA_PGO_ACTIVE OFF)
if(TRANSCARTA_PGO_TRAINING_DIR)
  # The instrumented build. Counts are kept per object file under a name
  # made of its path inside the build folder, which the optimized build
  # shares; workers update them together, hence atomic updates.
  add_compile_options(-fprofile-generate=${TRANSCARTA_PGO_TRAINING_DIR} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                      -fprofile-update=prefer-atomic)
  add_link_options(-fprofile-generate=${TRANSCARTA_PGO_TRAINING_DIR})
elseif(TRANSCARTA_PGO AND CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
       AND NOT TRANSCARTA_SANITIZE AND NOT TRANSCARTA_FUZZ AND NOT CMAKE_CROSSCOMPILING)
  set(TRANSCARTA_PGO_ACTIVE ON)
endif()

if(TRANSCARTA_PGO_ACTIVE)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT transcarta_ipo_supported OUTPUT transcarta_ipo_output LANGUAGES CXX)
  if(transcarta_ipo_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  endif()

  set(transcarta_pgo_build ${CMAKE_BINARY_DIR}/pgo/training-build)
  set(transcarta_pgo_data ${CMAKE_BINARY_DIR}/pgo/profile)
  set(transcarta_pgo_stamp ${CMAKE_BINARY_DIR}/pgo/trained.stamp)
  set(transcarta_pgo_program ${transcarta_pgo_build}/transcarta/transcarta${CMAKE_EXECUTABLE_SUFFIX})
  set(transcarta_pgo_generator ${transcarta_pgo_build}/tools/gen/edigen${CMAKE_EXECUTABLE_SUFFIX})

  include(ExternalProject)
  ExternalProject_Add(transcarta_pgo_training_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${transcarta_pgo_build}
    PREFIX ${CMAKE_BINARY_DIR}/pgo/steps
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      "-DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}"
      "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
      "-DCMAKE_CXX_FLAGS_RELEASE=${CMAKE_CXX_FLAGS_RELEASE}"
      -DTRANSCARTA_PGO=OFF
      -DTRANSCARTA_PGO_TRAINING_DIR=${transcarta_pgo_data}
      -DTRANSCARTA_TESTS=OFF
      -DTRANSCARTA_BENCH=OFF
      -DTRANSCARTA_STATIC_RUNTIME=${TRANSCARTA_STATIC_RUNTIME}
      -DTRANSCARTA_STATIC_GLIBC=${TRANSCARTA_STATIC_GLIBC}
      -DTRANSCARTA_WERROR=${TRANSCARTA_WERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target transcarta edigen
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${transcarta_pgo_program} ${transcarta_pgo_generator})

  add_custom_command(OUTPUT ${transcarta_pgo_stamp}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${transcarta_pgo_program} -DGENERATOR=${transcarta_pgo_generator}
            -DSOURCE=${PROJECT_SOURCE_DIR} -DPROFILE=${transcarta_pgo_data} -DWORK=${CMAKE_BINARY_DIR}/pgo/work
            -P ${PROJECT_SOURCE_DIR}/cmake/pgo_train.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${transcarta_pgo_stamp}
    DEPENDS ${transcarta_pgo_program} ${transcarta_pgo_generator} ${PROJECT_SOURCE_DIR}/cmake/pgo_train.cmake
            ${PROJECT_SOURCE_DIR}/examples/medeur.json ${PROJECT_SOURCE_DIR}/examples/template.html
            ${PROJECT_SOURCE_DIR}/examples/sample.edi ${PROJECT_SOURCE_DIR}/tools/goref/dump.tmpl
    COMMENT "Training run for profile-guided optimization"
    VERBATIM)
  add_custom_target(transcarta_pgo_profile DEPENDS ${transcarta_pgo_stamp})
  add_dependencies(transcarta_pgo_profile transcarta_pgo_training_build)

  # Sources the training did not run (tests, benchmarks) have no counts:
  # they are compiled as usual, without a warning for each.
  add_compile_options(-fprofile-use=${transcarta_pgo_data} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                      -fprofile-partial-training -Wno-missing-profile)
  # Both builds compile with the same flags, so each function's counts fit
  # it. Should one not fit all the same, GCC warns and compiles that function
  # without them; only a build with warnings as errors stops there.
  if(NOT TRANSCARTA_WERROR)
    add_compile_options(-Wno-error=coverage-mismatch)
  endif()
endif()

# Makes every library and program of the folders given wait for the
# training run; call it once the folders' targets exist.
function(transcarta_pgo_wait_for_training)
  if(NOT TRANSCARTA_PGO_ACTIVE)
    return()
  endif()
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
        add_dependencies(${t} transcarta_pgo_profile)
      endif()
    endforeach()
  endforeach()
endfunction()
