# One helper makes every module: a shared library with an alias and its own warnings.
# Each module is built once and loaded by every program and test that needs it; its static
# registrations (flags, categories, channels, interned names, schema types) run when it loads.

set(QV_WARNINGS -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)
if(QV_WERROR)
  list(APPEND QV_WARNINGS -Werror)
endif()

# A module loads whether or not its loader calls into it, so its registrations always run.
set(QV_LOAD_EVERY_MODULE "LINKER:--no-as-needed")

# qv_shared_library(NAME sources...): the library kind every module is made of.
function(qv_shared_library NAME)
  add_library(${NAME} SHARED ${ARGN})
  add_library(qv::${NAME} ALIAS ${NAME})
  # Calls inside a module may be inlined and bound locally; nothing interposes them.
  target_compile_options(${NAME} PRIVATE -fno-semantic-interposition)
  # Every symbol a module uses comes from a library it names, so a missing dependency fails the
  # link instead of the start of some program. Clang's sanitizer and fuzzer runtimes are linked
  # into the program alone, so a module built with them leaves their symbols to the program.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (QV_SANITIZE OR QV_FUZZ))
    target_link_options(${NAME} PRIVATE ${QV_LOAD_EVERY_MODULE})
  else()
    target_link_options(${NAME} PRIVATE "LINKER:--no-undefined" ${QV_LOAD_EVERY_MODULE})
  endif()
endfunction()

# qv_module(NAME [SOURCES ...] [GLOB] [DEPS internal...] [LIBS external...])
# GLOB picks up every .cpp below the module folder.
function(qv_module NAME)
  cmake_parse_arguments(QV "GLOB" "" "SOURCES;DEPS;LIBS" ${ARGN})
  set(srcs ${QV_SOURCES})
  if(QV_GLOB)
    file(GLOB_RECURSE globbed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(APPEND srcs ${globbed})
  endif()
  if(NOT srcs)
    # A module whose code is still to come is an empty library, so the others can name it.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_module.cpp)
    file(WRITE ${placeholder} "// ${NAME} has no sources yet.\n")
    set(srcs ${placeholder})
  endif()
  qv_shared_library(${NAME} ${srcs})
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${NAME} PRIVATE ${QV_WARNINGS})
  target_link_libraries(${NAME} PUBLIC ${QV_DEPS} ${QV_LIBS})
endfunction()

# qv_link_modules(TARGET modules...): link a program against modules; each loads with it.
function(qv_link_modules TARGET)
  target_link_options(${TARGET} PRIVATE ${QV_LOAD_EVERY_MODULE})
  target_link_libraries(${TARGET} PRIVATE ${ARGN})
endfunction()

# qv_test(NAME SOURCES... MODULES ... [LIBS ...] [SHARDS n]): one GoogleTest program, run by
# CTest as a few shards in parallel. A shard is one process that runs every n-th test case, so
# start-up is paid once per shard, not once per case; a failing case is named in its output, and
# a crash or a hang shows the case that was running. A shard that hangs is stopped after 10 minutes.
# Without SHARDS the count follows the number of source files.
function(qv_test NAME)
  cmake_parse_arguments(QV "" "SHARDS" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${NAME} ${QV_SOURCES})
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Position-dependent: a test program's own data needs no relocation when it starts.
  target_compile_options(${NAME} PRIVATE ${QV_WARNINGS} -fno-pie)
  target_link_options(${NAME} PRIVATE -no-pie)
  qv_link_modules(${NAME} ${QV_MODULES})
  target_link_libraries(${NAME} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${QV_LIBS})
  set(shards ${QV_SHARDS})
  if(NOT shards)
    list(LENGTH QV_SOURCES files)
    math(EXPR shards "(${files} + ${QV_FILES_PER_SHARD} - 1) / ${QV_FILES_PER_SHARD}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${NAME}/${shard}
      COMMAND ${NAME} --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${NAME}-${shard}.xml)
    set_tests_properties(${NAME}/${shard} PROPERTIES
      ENVIRONMENT "QV_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}"
      LABELS ${NAME} TIMEOUT 600)
  endforeach()
endfunction()
set(QV_FILES_PER_SHARD 4)
