# Mirrors the source data/ folder into the build tree (called at every build).
file(MAKE_DIRECTORY "${DST}")
if(EXISTS "${SRC}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
endif()
