# Warnings for our own targets. Third-party headers come in as system includes.
add_library(vsc_warnings INTERFACE)
target_compile_options(vsc_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
