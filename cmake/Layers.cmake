# Helpers shared by the layer folders.

# Warnings as errors on our own code only.
function(vostrik_warnings target)
  # -Wno-restrict: g++ 12 reports false overlaps in inlined std::string concatenation at -O3.
  # -Wno-subobject-linkage in unity builds: g++ takes every file a unity source includes for a
  # header, and a test fixture in an unnamed namespace for a type shared between files.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
                         $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>)
endfunction()

# Gives a target an include root that holds only <folder> (a link to the source folder), so a
# layer and its users see that layer's headers and those of the layers it links, and no others.
function(vostrik_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# vostrik_layer(<name> [DEPS <lib>...] [PRIVATE_LIBS <lib>...])
# A static library of every .cpp below the calling folder, exporting the folder's include root.
# Layers are linked whole so that class registrations (static registrar objects) are never
# dropped by the linker. PRIVATE_LIBS (third-party libraries) are linked but their headers stay
# hidden from the layers above.
function(vostrik_layer name)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${srcs} "")
  endif()
  add_library(${name} STATIC ${srcs})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  vostrik_include_root(${name} ${folder})
  foreach(dep IN LISTS L_DEPS)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  if(L_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${L_PRIVATE_LIBS})
  endif()
  vostrik_warnings(${name})
endfunction()

# Links layer libraries whole into an executable.
function(vostrik_link_layers target)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
endfunction()

# vostrik_test(<name> <folder> <layers...> [LIBS <lib>...] [DEPENDS <target>...]): one GoogleTest
# binary for a folder of tests. LIBS: third-party libraries the tests drive directly; DEPENDS:
# targets built before the tests (the compiled content); WORKDIR: the folder the suite runs in
# (default: the build folder, whose assets/ is the game's content).
function(vostrik_test name folder)
  cmake_parse_arguments(T "" "WORKDIR" "LIBS;DEPENDS" ${ARGN})
  if(NOT T_WORKDIR)
    set(T_WORKDIR ${PROJECT_BINARY_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  # The suite's folders, in a generated source of their own (so that no other file's flags differ
  # between build trees).
  set(folders ${CMAKE_CURRENT_BINARY_DIR}/${name}-folders.cpp)
  file(GENERATE OUTPUT ${folders} CONTENT
       "#include \"support/Folders.h\"\nconst char* const testsupport::kWorkDir = \"${T_WORKDIR}\";\nconst char* const testsupport::kFixtureFolder = \"${PROJECT_BINARY_DIR}/fixtures\";\nconst char* const testsupport::kSourceFolder = \"${PROJECT_SOURCE_DIR}\";\n")
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp ${folders})
  vostrik_link_layers(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  vostrik_include_root(${name} tests)
  vostrik_warnings(${name})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${T_WORKDIR} DISCOVERY_TIMEOUT 120
                       PROPERTIES LABELS ${name})
endfunction()
