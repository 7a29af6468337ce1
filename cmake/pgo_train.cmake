# The training run of the instrumented program (cmake/ProfileGuided.cmake),
# run as: cmake -DPROGRAM=... -DGENERATOR=... -DSOURCE=... -DPROFILE=...
# -DWORK=... -P pgo_train.cmake
#
# Runs it the way it is used: the example page and a page that shows every
# field, on the bundled example and on generated records of 100 KB (read on
# one thread) and 1.5 MB (contacts, sorts and ranges on workers), folding on
# and off, once with the dates of the 1900s unreadable, and the small runs
# many times more. Counts of an earlier run are removed first: they belong
# to an older program.

foreach(var PROGRAM GENERATOR SOURCE PROFILE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pgo_train.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${PROFILE})
file(MAKE_DIRECTORY ${PROFILE} ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "training step failed (${status}): ${shown}")
  endif()
endfunction()

run(${GENERATOR} --seed 7 --size 100K --out ${WORK}/small.edi)
run(${GENERATOR} --seed 8 --size 1500K --out ${WORK}/large.edi)

# The small record with its dates of the 1900s made unreadable (a letter
# after the year): the warning path.
file(READ ${WORK}/small.edi small)
string(REGEX REPLACE "(DTM\\+[0-9]+:19[0-9][0-9])" "\\1x" bad "${small}")
file(WRITE ${WORK}/unreadable.edi "${bad}")

set(medeur ${SOURCE}/examples/medeur.json)
foreach(record ${SOURCE}/examples/sample.edi ${WORK}/small.edi ${WORK}/large.edi)
  foreach(page ${SOURCE}/examples/template.html ${SOURCE}/tools/goref/dump.tmpl)
    run(${PROGRAM} ${medeur} ${page} ${record})
    run(${PROGRAM} -fold-medication=false ${medeur} ${page} ${record})
  endforeach()
endforeach()
run(${PROGRAM} ${medeur} ${SOURCE}/examples/template.html ${WORK}/unreadable.edi)

# Start-up, the structure description and the template's parse and escape
# analysis run once a run, so next to the large record's loops their counts
# are small, and GCC would compile them for size as rarely run code. On a
# small record they are a quarter of the work: the small runs are repeated
# until they weigh as much (2.6% fewer instructions at 100 KB; beyond 40
# repeats nothing more changes).
foreach(i RANGE 1 40)
  run(${PROGRAM} ${medeur} ${SOURCE}/examples/template.html ${SOURCE}/examples/sample.edi)
  run(${PROGRAM} ${medeur} ${SOURCE}/examples/template.html ${WORK}/small.edi)
endforeach()
