# One way to declare a library of Code/<Name>:
#
#   quor_add_library(<Name> [MODULE <Suffix>] [PUBLIC <targets...>] [PRIVATE <targets...>])
#
# A shared library built from every source under src/ (subfolders included, so a layer
# such as src/views needs no edit here), the headers of include/<Name>/ and the Qt resource
# files of resources/; the export header include/<Name>/<Name>Export.h with the macro
# <NAME>_EXPORT; include/ public, src/ private; tests/ when tests are built.
#
# MODULE makes it a module library: the file is lib<Name><Suffix>.so, the suffix being the
# module's kind as the system-configuration file writes it (Service, Plugin, Ext), which is
# also what the kernel's auto-configuration looks for. The file is recorded, so that
# quor_depend_on_configured_modules finds the target that builds it.
function(quor_add_library _name)
  cmake_parse_arguments(_L "" "MODULE" "PUBLIC;PRIVATE" ${ARGN})
  add_library(${_name} SHARED)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/*.h")
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/include/${_name}/*.h")
  file(GLOB _resources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.qrc")
  target_sources(${_name} PRIVATE ${_sources} ${_headers} ${_resources})

  string(TOUPPER "${_name}" _base)
  generate_export_header(${_name} BASE_NAME ${_base}
    EXPORT_FILE_NAME "${CMAKE_CURRENT_BINARY_DIR}/include/${_name}/${_name}Export.h")
  target_include_directories(${_name}
    PUBLIC
      "${CMAKE_CURRENT_SOURCE_DIR}/include"
      "${CMAKE_CURRENT_BINARY_DIR}/include"
    PRIVATE
      "${CMAKE_CURRENT_SOURCE_DIR}/src")
  target_link_libraries(${_name} PUBLIC ${_L_PUBLIC} PRIVATE ${_L_PRIVATE})
  # With Ninja, moc's step reruns only when a file it read before changes, so a header added
  # to the globbed sources would get no moc until a clean build. When the list of sources
  # changes, the step's stamp goes, and the next build runs it again.
  string(SHA1 _list "${_sources};${_headers};${_resources}")
  set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/${_name}_sources.sha1")
  set(_old "")
  if(EXISTS "${_stamp}")
    file(READ "${_stamp}" _old)
  endif()
  if(NOT _old STREQUAL _list)
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${_name}_autogen/timestamp")
    file(WRITE "${_stamp}" "${_list}")
  endif()

  if(_L_MODULE)
    set(_file "${_name}${_L_MODULE}")
    set_target_properties(${_name} PROPERTIES OUTPUT_NAME "${_file}")
    set_property(GLOBAL PROPERTY "QUOR_MODULE_TARGET_${_file}" ${_name})
  endif()

  if(QUOR_BUILD_TESTS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt")
    add_subdirectory(tests)
  endif()
endfunction()

# The FILE attribute of every MODULE of a system-configuration file, in file order.
function(quor_configured_module_files config result)
  file(READ "${config}" text)
  # Comments may quote a MODULE line; only elements count.
  string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" text "${text}")
  string(REGEX MATCHALL "<MODULE[ \t\r\n][^>]*>" modules "${text}")
  set(files "")
  foreach(module IN LISTS modules)
    if(module MATCHES "FILE=\"([^\"]*)\"")
      list(APPEND files "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${result} "${files}" PARENT_SCOPE)
endfunction()

# Makes `target` depend on the library of every module that `config` names, so building the
# program builds every module it loads. Call it after the modules' libraries are declared.
# A module whose file no library builds is reported here; the program's tests then fail on
# the missing library.
function(quor_depend_on_configured_modules target config)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${config}")
  quor_configured_module_files("${config}" files)
  foreach(file IN LISTS files)
    get_property(module GLOBAL PROPERTY "QUOR_MODULE_TARGET_${file}")
    if(module)
      add_dependencies(${target} ${module})
    else()
      message(WARNING "${config} names the module file \"${file}\", which no library of the build makes.")
    endif()
  endforeach()
endfunction()
