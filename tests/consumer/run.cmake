# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

# Installs the build tree into a scratch prefix, then builds the consumer
# against it with the same compiler and flags, once as a CMake project (with
# a shared library of its own that holds the library) and once with
# pkg-config, and runs what it built.
# Expects BUILD_DIR, WORK_DIR, SOURCE_DIR, CXX_COMPILER, CXX_FLAGS, PKG_CONFIG,
# and STATIC true for a static library.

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
file(GLOB_RECURSE pc_file ${WORK_DIR}/prefix/*/checked.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)

# Runs program $1 and expects it to print $2; a shared library in the scratch
# prefix is found through LD_LIBRARY_PATH, as the README says.
function(expect program expected)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir} ${program})
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "${program} printed:\n${output}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
expect(${WORK_DIR}/build/consumer "NAN\n599999999\n")
# The user's shared library holds the library, static or shared.
expect(${WORK_DIR}/build/plugin-user "NAN\n3\n")

# A static library's own dependencies come with --static.
set(pc_static "")
if(STATIC)
  set(pc_static --static)
endif()
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG} --cflags
    --libs ${pc_static} checked)
separate_arguments(pc_flags UNIX_COMMAND "${output}")
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
run(${CXX_COMPILER} ${flags} -std=c++20 ${SOURCE_DIR}/main.cpp ${pc_flags} -o
    ${WORK_DIR}/pkg-config-consumer)
expect(${WORK_DIR}/pkg-config-consumer "NAN\n599999999\n")
run(${CXX_COMPILER} ${flags} -std=c++20 ${SOURCE_DIR}/plugin_user.cpp
    ${SOURCE_DIR}/plugin.cpp ${pc_flags} -o ${WORK_DIR}/pkg-config-bulk)
expect(${WORK_DIR}/pkg-config-bulk "NAN\n3\n")
