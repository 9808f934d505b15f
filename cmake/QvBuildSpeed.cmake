# Compiler cache, debug information and linker choices that keep rebuilds (and CI on a fresh
# clone) fast. The cache is keyed on paths relative to the source tree, so another checkout of
# the same commit on this machine reuses the objects an earlier build left in the cache. Depend
# mode hashes the headers the compiler lists instead of running the preprocessor a second time,
# which a cache miss (every object of a fresh CI machine) would otherwise pay for.
find_program(QV_CCACHE ccache)
if(QV_CCACHE)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1 CCACHE_SLOPPINESS=pch_defines,time_macros ${QV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} CACHE STRING "" FORCE)
endif()

# "lines" keeps function names and line tables only (-g1): backtraces, test failures and
# sanitizer reports still name file and line, while objects shrink to about a third, so each
# tree compiles and links faster. scripts/test asks for it on CI, which builds every tree once
# and never opens a debugger; developers keep full debug information.
set(QV_DEBUG_INFO "full" CACHE STRING "Debug information of Debug builds: full (-g) or lines (-g1)")
set_property(CACHE QV_DEBUG_INFO PROPERTY STRINGS full lines)
if(QV_DEBUG_INFO STREQUAL "lines")
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
elseif(NOT QV_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "QV_DEBUG_INFO must be full or lines, not ${QV_DEBUG_INFO}")
endif()

# Most of a test file's compile time goes to the GoogleTest, Qt Test and Qt headers that the
# other files of its program include too: compiled in batches, a program pays for them once per
# batch. scripts/test builds every tree so; a developer editing one test file may keep it off.
option(QV_UNITY_TESTS "Compile each test program's files in batches" OFF)

find_program(QV_LLD ld.lld)
if(QV_LLD)
  add_link_options(-fuse-ld=lld)
  # Debug programs are linked without merging their identical strings: about a fifth less
  # linking time for each of the two hundred test programs, for somewhat larger files.
  add_link_options($<$<CONFIG:Debug>:-Wl,-O0>)
endif()
