# SPDX-License-Identifier: Apache-2.0
# Runs the sample generator into OUT and fails unless every file it writes is
# byte for byte the one committed under SAMPLES.
# usage: cmake -DGENERATOR=... -DSAMPLES=... -DOUT=... -P check_samples.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GENERATOR} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_samples failed: ${status}")
endif()
file(GLOB generated RELATIVE ${OUT} ${OUT}/*)
if(NOT generated)
  message(FATAL_ERROR "make_samples wrote nothing")
endif()
foreach(name ${generated})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${SAMPLES}/${name} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "samples/${name} differs from what make_samples writes; regenerate with: make_samples samples")
  endif()
endforeach()
message(STATUS "samples match the generator: ${generated}")
