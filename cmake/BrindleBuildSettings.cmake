# Values fixed when the program is built. Tests pass their own through constructors.
set(BRINDLE_RESET_CALENDAR_HOST "orvana.news" CACHE STRING "Host of the reset-calendar service")
set(BRINDLE_SOCIAL_HOSTS "x.com;twitter.com" CACHE STRING "The two accepted host names of reset source posts")
set(BRINDLE_SOCIAL_ACCOUNT "OrvanaNews" CACHE STRING "The one accepted account name of reset source posts")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
