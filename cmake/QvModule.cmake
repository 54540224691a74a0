# One helper makes every module: a static library with an alias, its own warnings,
# and internal dependencies linked whole so that static registrations (flags,
# categories, channels, interned names) survive the link.

set(QV_WARNINGS -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)
if(QV_WERROR)
  list(APPEND QV_WARNINGS -Werror)
endif()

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
  add_library(${NAME} STATIC ${srcs})
  add_library(qv::${NAME} ALIAS ${NAME})
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${NAME} PRIVATE ${QV_WARNINGS})
  foreach(dep ${QV_DEPS})
    target_link_libraries(${NAME} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  target_link_libraries(${NAME} PUBLIC ${QV_LIBS})
endfunction()

# qv_link_modules(TARGET modules...): link program and test targets against modules, whole.
function(qv_link_modules TARGET)
  foreach(dep ${ARGN})
    target_link_libraries(${TARGET} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
endfunction()

# qv_test(NAME SOURCES... MODULES ...): one GoogleTest executable registered with CTest.
function(qv_test NAME)
  cmake_parse_arguments(QV "" "" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${NAME} ${QV_SOURCES})
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${NAME} PRIVATE ${QV_WARNINGS})
  qv_link_modules(${NAME} ${QV_MODULES})
  target_link_libraries(${NAME} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${QV_LIBS})
  gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QV_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
