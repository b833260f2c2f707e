# `test-programs`: everything CTest runs and everything those programs read,
# and nothing else. `make test` builds this target instead of everything: the
# benchmarks and the contact sheet, which no test runs, were 131 s of
# compiling and linking in a cold release build, a minute of two cores. `make
# build` (the `all` target) still builds them, so a change that breaks a
# benchmark shows there and not in `make test`.
#
# Every executable defined under tests/ is taken, so a test program added
# there needs no entry here; the fuzz corpus replay is the one test program
# that lives elsewhere. The game binary and the demo project with its saves
# are named too, as the `all` target had them ready for any test.
function(zvz_executables_under directory out)
  set(found)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    zvz_executables_under(${subdirectory} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

zvz_executables_under(${PROJECT_SOURCE_DIR}/tests zvz_test_programs)
add_custom_target(test-programs)
add_dependencies(test-programs ${zvz_test_programs} fuzz-replay zevu-vuziduzu-zoz demo-project demo-prepared-saves)
