# The libFuzzer build (scripts/fuzz.sh): clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and only what the readers need. The library is
# every source of src/ except main.cpp and the CGAL bridge (src/mesh/cgal_*.cpp,
# minutes of compiling); a static library gives each target only the objects
# it really uses. The graphics layer is in too: the shell's code that a
# reader's object files reach names its window calls, which a fuzz target
# never makes.
#
# The triangulator (src/mesh/cgal_triangulate.cpp) is always there: anything
# that builds a document reaches it. A target that reaches more of the CGAL
# bridge names the files it needs in its source, one line each:
# "// fuzz-links: mesh/cgal_clip.cpp". Those are
# compiled once, optimised and without instrumentation (the bridge is not what
# is fuzzed there; the sanitizers would only slow CGAL's templates).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "FENDRO_LIBFUZZER needs clang (CC=clang CXX=clang++).")
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glfw3 3.3 REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)

set(FENDRO_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
  -O1 -gline-tables-only)

file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.c)
list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/main.cpp)
list(FILTER sources EXCLUDE REGEX "/cgal_[^/]*\\.cpp$")
set(readers ${sources})

add_library(fendrofuzz STATIC ${readers})
target_include_directories(fendrofuzz PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src/generated)
target_compile_options(fendrofuzz PUBLIC ${FENDRO_FUZZ_FLAGS} PRIVATE -fsanitize=fuzzer-no-link)
target_link_options(fendrofuzz PUBLIC -fsanitize=address,undefined)
target_link_libraries(fendrofuzz PUBLIC
  Threads::Threads glfw PkgConfig::EPOXY PkgConfig::STB PkgConfig::DEFLATE Freetype::Freetype CURL::libcurl)
target_compile_definitions(fendrofuzz PUBLIC FENDRO_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
# The interface faces are compiled in; a reader never needs them, but the
# font code names them. Empty stand-ins keep the link whole.
set(stub ${CMAKE_BINARY_DIR}/fuzz_embedded_fonts.cpp)
file(WRITE ${stub}.tmp "#include <cstddef>\n"
  "extern const unsigned char kEmbeddedRegularFace[] = {0};\nextern const std::size_t kEmbeddedRegularFaceSize = 0;\n"
  "extern const unsigned char kEmbeddedSemiboldFace[] = {0};\nextern const std::size_t kEmbeddedSemiboldFaceSize = 0;\n")
configure_file(${stub}.tmp ${stub} COPYONLY)
target_sources(fendrofuzz PRIVATE ${stub})

file(GLOB fuzzers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
# The model fills planar regions through the triangulator, so every reader
# that builds a document reaches it.
set(cgal_needed ${PROJECT_SOURCE_DIR}/src/mesh/cgal_triangulate.cpp)
foreach(src IN LISTS fuzzers)
  # A changed "fuzz-links" line must reach the build.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(STRINGS ${src} links REGEX "^// fuzz-links: ")
  foreach(line IN LISTS links)
    string(REGEX REPLACE "^// fuzz-links: *" "" file "${line}")
    list(APPEND cgal_needed ${PROJECT_SOURCE_DIR}/src/${file})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES cgal_needed)
if(cgal_needed)
  add_library(fendrofuzz_cgal STATIC ${cgal_needed})
  target_compile_options(fendrofuzz_cgal PRIVATE -O2 -g0)
  target_include_directories(fendrofuzz_cgal PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
  find_package(CGAL 5.5 REQUIRED)
  target_link_libraries(fendrofuzz_cgal PUBLIC CGAL::CGAL)
endif()

foreach(src IN LISTS fuzzers)
  get_filename_component(file ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${file})
  add_executable(fuzz_${name} ${src})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE fendrofuzz)
  if(cgal_needed)
    # After the library, so the objects it pulls find the bridge.
    target_link_libraries(fuzz_${name} PRIVATE fendrofuzz_cgal fendrofuzz)
  endif()
endforeach()
