# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

# Installs the build tree into a scratch prefix, then builds the consumer
# against it with the same compiler and flags, once as a CMake project and
# once with pkg-config, and runs both.
# Expects BUILD_DIR, WORK_DIR, SOURCE_DIR, CXX_COMPILER, CXX_FLAGS, PKG_CONFIG.

file(REMOVE_RECURSE ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed:\n${output}")
  endif()
  set(output ${output} PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
if(NOT output STREQUAL "NAN 599999999\n")
  message(FATAL_ERROR "unexpected output: ${output}")
endif()

file(GLOB_RECURSE pc_file ${WORK_DIR}/prefix/*/checked.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG} --cflags
    --libs checked)
separate_arguments(pc_flags UNIX_COMMAND "${output}")
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
run(${CXX_COMPILER} ${flags} -std=c++20 ${SOURCE_DIR}/main.cpp ${pc_flags} -o
    ${WORK_DIR}/pkg-config-consumer)
run(${WORK_DIR}/pkg-config-consumer)
if(NOT output STREQUAL "NAN 599999999\n")
  message(FATAL_ERROR "unexpected output with pkg-config: ${output}")
endif()
