# Run as a test: fails when a library of FORBIDDEN is among LINKS.
cmake_minimum_required(VERSION 3.25)
foreach(library IN LISTS FORBIDDEN)
  if(library IN_LIST LINKS)
    message(FATAL_ERROR "links ${library}; everything it links: ${LINKS}")
  endif()
endforeach()
message(STATUS "links: ${LINKS}")
