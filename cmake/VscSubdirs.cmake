# vsc_optional_subdirs(dir...): add each sub-folder that has a CMakeLists.txt.
# Lets each area of a subsystem keep its own build file.
macro(vsc_optional_subdirs)
  foreach(_d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
    endif()
  endforeach()
endmacro()
