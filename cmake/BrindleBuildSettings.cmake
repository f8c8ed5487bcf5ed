# Values fixed when the program is built. Tests pass their own through constructors.
set(BRINDLE_RESET_CALENDAR_HOST "orvana.news" CACHE STRING "Host of the reset-calendar service")
set(BRINDLE_SOCIAL_HOSTS "x.com;twitter.com" CACHE STRING
    "The two accepted host names of reset source posts (the social network's current and former domain)")
set(BRINDLE_SOCIAL_ACCOUNT "orvananews" CACHE STRING
    "The one accepted account name of reset source posts, in lower case")

# The feed address is formed from the host at run time; refuse a host that cannot form one.
if(NOT BRINDLE_RESET_CALENDAR_HOST MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
  message(FATAL_ERROR "BRINDLE_RESET_CALENDAR_HOST must be a plain host name, not '${BRINDLE_RESET_CALENDAR_HOST}'")
endif()
list(LENGTH BRINDLE_SOCIAL_HOSTS _brindle_social_host_count)
if(NOT _brindle_social_host_count EQUAL 2)
  message(FATAL_ERROR "BRINDLE_SOCIAL_HOSTS must hold two host names separated by ';'")
endif()
string(TOLOWER "${BRINDLE_SOCIAL_HOSTS}" BRINDLE_SOCIAL_HOSTS_LOWER)
string(TOLOWER "${BRINDLE_SOCIAL_ACCOUNT}" BRINDLE_SOCIAL_ACCOUNT_LOWER)

# The services the node-score run measures against (scheme and host; the paths are fixed in code).
set(BRINDLE_NODE_TRACE_BASE "https://www.cloudflare.com" CACHE STRING "Node score: Cloudflare's edge trace")
set(BRINDLE_NODE_SPEED_BASE "https://speed.cloudflare.com" CACHE STRING "Node score: Cloudflare's speed-test download")
set(BRINDLE_NODE_OPENAI_BASE "https://api.openai.com" CACHE STRING "Node score: the OpenAI API")
set(BRINDLE_NODE_ANTHROPIC_BASE "https://api.anthropic.com" CACHE STRING "Node score: the Anthropic API")
set(BRINDLE_NODE_REGISTRY_BASE "https://registry.npmjs.org" CACHE STRING "Node score: the package registry")
set(BRINDLE_NODE_IP_INFO_BASE "https://api.ipapi.is" CACHE STRING "Node score: the first IP-information service")
set(BRINDLE_NODE_IPQUERY_BASE "https://api.ipquery.io" CACHE STRING "Node score: IPQuery's API")
foreach(_brindle_base TRACE SPEED OPENAI ANTHROPIC REGISTRY IP_INFO IPQUERY)
  if(NOT BRINDLE_NODE_${_brindle_base}_BASE MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?$")
    message(FATAL_ERROR "BRINDLE_NODE_${_brindle_base}_BASE must be a scheme and host, not '${BRINDLE_NODE_${_brindle_base}_BASE}'")
  endif()
endforeach()
# Written only once every value it holds is set: on a first configure a cache value set later
# would still be empty here.
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)

# Self-update: where releases are published and the key that must have signed them.
set(BRINDLE_RELEASE_OWNER "tessmark" CACHE STRING "Owner account of the release repository")
set(BRINDLE_RELEASE_API_HOST "api.github.com" CACHE STRING "Host of the GitHub REST API")
set(BRINDLE_RELEASE_WEB_HOST "github.com" CACHE STRING "Host of GitHub's release pages and downloads")
set(BRINDLE_UPDATE_PUBLIC_KEY "" CACHE STRING
    "Ed25519 public key (64 hexadecimal digits) that release archives must be signed with; empty offers no updates")
foreach(_brindle_host RELEASE_API_HOST RELEASE_WEB_HOST)
  if(NOT BRINDLE_${_brindle_host} MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
    message(FATAL_ERROR "BRINDLE_${_brindle_host} must be a plain host name, not '${BRINDLE_${_brindle_host}}'")
  endif()
endforeach()
if(NOT BRINDLE_RELEASE_OWNER MATCHES "^[A-Za-z0-9-]+$")
  message(FATAL_ERROR "BRINDLE_RELEASE_OWNER must be a GitHub account name, not '${BRINDLE_RELEASE_OWNER}'")
endif()
string(TOLOWER "${BRINDLE_UPDATE_PUBLIC_KEY}" BRINDLE_UPDATE_PUBLIC_KEY_LOWER)
if(NOT BRINDLE_UPDATE_PUBLIC_KEY_LOWER STREQUAL "" AND NOT BRINDLE_UPDATE_PUBLIC_KEY_LOWER MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "BRINDLE_UPDATE_PUBLIC_KEY must be 64 hexadecimal digits or empty")
endif()
string(LENGTH "${BRINDLE_UPDATE_PUBLIC_KEY_LOWER}" _brindle_key_length)
if(NOT _brindle_key_length EQUAL 0 AND NOT _brindle_key_length EQUAL 64)
  message(FATAL_ERROR "BRINDLE_UPDATE_PUBLIC_KEY must be 64 hexadecimal digits or empty")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/UpdateSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/UpdateSettings.h @ONLY)
