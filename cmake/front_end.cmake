# Files built into the programs. zv_embed_files() turns a folder into a static library whose one
# function returns the embedded file table; it is regenerated whenever a file of the folder changes.
function(zv_embed_files target folder function)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND zv_embed_files ${folder} ${source} ${function}
    DEPENDS zv_embed_files ${files}
    COMMENT "Embedding the files of ${folder}"
    VERBATIM)
  add_library(${target} STATIC ${source})
  target_link_libraries(${target} PUBLIC zv_platform)
endfunction()

# The front end the programs embed: frontend/dist, which `make build` produces before configuring.
# A test build without it embeds the small test page instead, so tests never wait for the front
# end, and so does the fuzz build, whose targets never serve a page; any other build without it
# stops here.
set(ZV_FRONTEND_DIST ${PROJECT_SOURCE_DIR}/frontend/dist CACHE PATH "Front-end build folder embedded in the programs")
set(ZV_TEST_FRONTEND_DIST ${PROJECT_SOURCE_DIR}/tests/app/test_dist)
# Re-run the configuration when the front-end build appears or goes away.
file(GLOB zv_frontend_start_page CONFIGURE_DEPENDS ${ZV_FRONTEND_DIST}/index.html)
if(zv_frontend_start_page)
  set(ZV_EMBEDDED_DIST ${ZV_FRONTEND_DIST})
elseif(ZV_TESTS OR ZV_FUZZ OR NOT EXISTS ${PROJECT_SOURCE_DIR}/frontend/package.json)
  message(STATUS "No front-end build in ${ZV_FRONTEND_DIST}: the programs embed the test page")
  set(ZV_EMBEDDED_DIST ${ZV_TEST_FRONTEND_DIST})
else()
  message(FATAL_ERROR "The front end is not built: ${ZV_FRONTEND_DIST}/index.html is missing. "
    "`make build` builds it first; or run `npm ci && npm run build` in frontend/.")
endif()
