# Source files that include CGAL are named cgal_*.cpp (only in src/mesh/). They
# compile slowly and need a lot of memory with debug info, so they are always
# built at -O2 without -g, whatever the build type, and without the
# sanitizers (nor libFuzzer's coverage, which -fno-sanitize=all drops too;
# the bridge is not what the fuzzers explore): instrumenting CGAL's templates made each file take about four
# times the compiler time and the boolean tests run several times slower,
# while the memory our code hands the bridge and takes back from it is still
# checked on our side.
function(fendro_cgal_sources)
  foreach(f IN LISTS ARGN)
    get_filename_component(name "${f}" NAME)
    if(name MATCHES "^cgal_.*\\.cpp$")
      # The files silence a false warning of GCC's by name; clang knows no
      # such warning and would say so.
      set_source_files_properties("${f}" PROPERTIES COMPILE_OPTIONS
        "-O2;-g0;-fno-sanitize=all;$<$<CXX_COMPILER_ID:Clang>:-Wno-unknown-warning-option>")
    endif()
  endforeach()
endfunction()
